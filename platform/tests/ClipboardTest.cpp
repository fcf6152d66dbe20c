/*
 * Checks the clipboard functions against the Qt clipboard beneath them: registered formats, a
 * write and read of three kinds of data, and the refusal of writes while closed. Data goes in
 * through blockOf and SetClipboardData between OpenClipboard and CloseClipboard, is looked at from
 * outside through QMimeData, and comes back through GetClipboardData and bytesOf. The clipboard is
 * state shared by the whole process, so the test that opens it also empties and closes it, and the
 * refusal test relies on finding it closed.
 */
#include "platform/system/Clipboard.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <cstring>

// A namespace of its own: the test files of an area compile together as one unit.
namespace clipboardtest {

using namespace plat;

namespace {

// A movable block has no fixed address until it is locked, so the copy goes through the pointer
// from GlobalLock. The block belongs to the caller until SetClipboardData accepts it.
HGLOBAL blockOf(const void* data, std::size_t n)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, n);
    std::memcpy(GlobalLock(h), data, n);
    GlobalUnlock(h);
    return h;
}

// Copies the entire block, a text's terminator included, before the unlock ends the pointer's use.
// The handle is not freed here, because it stays the clipboard's.
QByteArray bytesOf(HANDLE h)
{
    auto* b = static_cast<HGLOBAL>(h);
    QByteArray out(static_cast<const char*>(GlobalLock(b)), qsizetype(GlobalSize(b)));
    GlobalUnlock(b);
    return out;
}

} // namespace

TEST(ClipboardTest, RegisteredNamesAreStableAndMapToMimeTypes)
{
    const UINT a = RegisterClipboardFormat(u"Vantor DutyList Format");
    EXPECT_GE(a, 0xC000u);
    // Names match without regard to case, and the spelling registered first is the one kept, as
    // the MIME type and the name read back below show.
    EXPECT_EQ(RegisterClipboardFormat(u"vantor dutylist FORMAT"), a);
    EXPECT_NE(RegisterClipboardFormat(u"Vantor Color Format"), a);
    EXPECT_EQ(RegisterClipboardFormat(u""), 0u);
    EXPECT_EQ(clipboardMimeType(a), u"application/x-vantor-Vantor%20DutyList%20Format");
    char16_t name[64];
    // The count leaves out the terminator: 6 + 1 + 8 + 1 + 6 = 22.
    EXPECT_EQ(GetClipboardFormatName(a, name, 64), 22);
    EXPECT_EQ(QString::fromUtf16(name), u"Vantor DutyList Format");
    EXPECT_EQ(GetClipboardFormatName(0xC000 + 5000, name, 64), 0);
}

TEST(ClipboardTest, CustomFormatTextAndBitmapRoundTrip)
{
    const UINT fmt = RegisterClipboardFormat(u"Vantor Color Format");
    const unsigned char record[] = {1, 0, 0, 0, 0x40, 0x80, 0xC0, 0};
    const QString text = QStringLiteral("日勤\r\n夜勤");
    Bitmap bmp(3, 2);
    bmp.image().fill(QColor(10, 20, 30));
    bmp.image().setPixel(2, 1, qRgb(200, 100, 50));

    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(OpenClipboard(nullptr)); // one opener at a time
    ASSERT_TRUE(EmptyClipboard());
    EXPECT_TRUE(SetClipboardData(fmt, blockOf(record, sizeof record)));
    std::u16string t(reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size()));
    // One code unit more than the text has, for the terminator: 6 units become 7, which is 14
    // bytes.
    EXPECT_TRUE(SetClipboardData(CF_UNICODETEXT, blockOf(t.c_str(), (t.size() + 1) * 2)));
    EXPECT_TRUE(SetClipboardData(CF_BITMAP, &bmp));
    ASSERT_TRUE(CloseClipboard());

    // Other programs see the data under the mapped types.
    const QMimeData* m = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->data(clipboardMimeType(fmt)),
              QByteArray(reinterpret_cast<const char*>(record), sizeof record));
    EXPECT_EQ(m->text(), text);

    EXPECT_TRUE(IsClipboardFormatAvailable(fmt));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_FALSE(IsClipboardFormatAvailable(RegisterClipboardFormat(u"Unused Format")));

    EXPECT_FALSE(GetClipboardData(fmt)); // closed
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_EQ(bytesOf(GetClipboardData(fmt)),
              QByteArray(reinterpret_cast<const char*>(record), sizeof record));
    const QByteArray tb = bytesOf(GetClipboardData(CF_UNICODETEXT));
    // No length is passed, so the conversion ends at the terminator that was stored with the text.
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(tb.constData())), text);
    auto* back = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 3);
    EXPECT_EQ(back->pixel(0, 0), RGB(10, 20, 30));
    EXPECT_EQ(back->pixel(2, 1), RGB(200, 100, 50));
    // Registering a name does not put data under it, so the read yields null even while the
    // clipboard is open.
    EXPECT_FALSE(GetClipboardData(RegisterClipboardFormat(u"Unused Format")));

    // Emptying drops every format.
    EmptyClipboard();
    CloseClipboard();
    EXPECT_FALSE(IsClipboardFormatAvailable(fmt));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT));
}

TEST(ClipboardTest, WritingNeedsTheClipboardOpen)
{
    const UINT fmt = RegisterClipboardFormat(u"Vantor Color Format");
    const char one = 1;
    HGLOBAL h = blockOf(&one, 1);
    EXPECT_FALSE(SetClipboardData(fmt, h));
    GlobalFree(h); // refused, so still the caller's
    EXPECT_FALSE(EmptyClipboard());
    EXPECT_FALSE(CloseClipboard());
}

} // namespace clipboardtest
