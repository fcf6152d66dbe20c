/*
 * Serves Win32-style clipboard calls from Qt's system clipboard. Writes gather in a pending
 * QMimeData while the clipboard is open and reach the system in one piece when it closes, so a
 * session that only reads leaves the system's contents alone. Reads prefer the pending data and
 * otherwise ask the system. Blocks and the bitmap given to callers are kept in one shared state,
 * which frees them when the clipboard is emptied or the program ends, not when it is closed.
 */
#include "platform/system/Clipboard.h"

#include "platform/system/AtomTable.h"
#include "platform/system/SysError.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace plat {

namespace {

struct ClipboardState
{
    bool open = false;
    HWND owner = nullptr;
    std::unique_ptr<QMimeData> pending; // built between EmptyClipboard and CloseClipboard
    std::vector<HGLOBAL> handed;        // blocks GetClipboardData gave out
    std::unique_ptr<Bitmap> bitmap;
    ~ClipboardState()
    {
        for (HGLOBAL h : handed)
            GlobalFree(h);
    }
};

ClipboardState& clipboardState()
{
    static ClipboardState s;
    return s;
}

// Every handle that GetClipboardData gave out dies here, so callers must not keep one across
// EmptyClipboard.
void releaseHanded()
{
    for (HGLOBAL h : clipboardState().handed)
        GlobalFree(h);
    clipboardState().handed.clear();
    clipboardState().bitmap.reset();
}

const QMimeData* currentMimeData()
{
    // Pending data wins even when it holds nothing yet: after EmptyClipboard a reader finds an
    // empty clipboard, though the system still has the old contents.
    if (clipboardState().pending)
        return clipboardState().pending.get();
    return QGuiApplication::clipboard()->mimeData();
}

QByteArray blockBytes(HGLOBAL h)
{
    const std::size_t n = GlobalSize(h);
    const void* p = GlobalLock(h);
    if (!p)
        return {};
    // This constructor copies the bytes, so the result outlives the unlock and the block itself.
    QByteArray b(static_cast<const char*>(p), qsizetype(n));
    GlobalUnlock(h);
    return b;
}

HGLOBAL handOut(const QByteArray& bytes)
{
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, std::size_t(bytes.size()));
    if (!h)
        return nullptr;
    if (void* p = GlobalLock(h)) {
        std::memcpy(p, bytes.constData(), std::size_t(bytes.size()));
        GlobalUnlock(h);
    }
    // Recording the block keeps it alive for the caller, who does not free it; releaseHanded or
    // the state's destructor does.
    clipboardState().handed.push_back(h);
    return h;
}

} // namespace

UINT RegisterClipboardFormat(LPCWSTR name)
{
    return name ? detail::registeredNames().add(QString::fromUtf16(name)) : 0;
}

int GetClipboardFormatName(UINT format, LPWSTR buffer, int size)
{
    const auto name = detail::registeredNames().name(format);
    if (!name || !buffer || size <= 0)
        return 0;
    return copyOut(*name, buffer, size);
}

QString clipboardMimeType(UINT format)
{
    switch (format) {
    case CF_TEXT:
    case CF_UNICODETEXT:
        return QStringLiteral("text/plain");
    case CF_BITMAP:
        return QStringLiteral("image/png");
    default:
        break;
    }
    const auto name = detail::registeredNames().name(format);
    if (!name)
        return {};
    // Percent-encoding leaves only ASCII, so the Latin-1 conversion loses nothing: a format named
    // "My Data" becomes application/x-vantor-My%20Data.
    return QStringLiteral("application/x-vantor-") + QString::fromLatin1(QUrl::toPercentEncoding(*name));
}

BOOL OpenClipboard(HWND owner)
{
    auto& s = clipboardState();
    // A second open is refused even for the same owner; opens do not nest.
    if (s.open) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    s.open = true;
    s.owner = owner;
    return TRUE;
}

BOOL CloseClipboard()
{
    auto& s = clipboardState();
    if (!s.open)
        return FALSE;
    s.open = false;
    // QClipboard takes ownership of the data, hence release(). That also leaves pending null, so
    // later reads go to the system again.
    if (s.pending)
        QGuiApplication::clipboard()->setMimeData(s.pending.release());
    return TRUE;
}

BOOL EmptyClipboard()
{
    auto& s = clipboardState();
    if (!s.open)
        return FALSE;
    releaseHanded();
    // The system's clipboard keeps its contents until CloseClipboard replaces them with this new
    // object.
    s.pending = std::make_unique<QMimeData>();
    return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data)
{
    auto& s = clipboardState();
    if (!s.open || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (!s.pending) {
        // Adding to what is there: start from a copy of it.
        s.pending = std::make_unique<QMimeData>();
        if (const QMimeData* m = QGuiApplication::clipboard()->mimeData())
            for (const QString& f : m->formats())
                s.pending->setData(f, m->data(f));
    }
    // The bitmap goes in as an image and stays the caller's, unlike the memory blocks below, which
    // are freed.
    if (format == CF_BITMAP) {
        s.pending->setImageData(static_cast<Bitmap*>(data)->image());
        return data;
    }
    const QString mime = clipboardMimeType(format);
    // Failing here, before the block is touched, leaves it with the caller.
    if (mime.isEmpty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* block = static_cast<HGLOBAL>(data);
    const QByteArray bytes = blockBytes(block);
    if (format == CF_UNICODETEXT) {
        QString text =
            QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
        // A block may be larger than its text, so the text ends at the first NUL: units a, b, NUL,
        // x give "ab". Without a NUL the whole block is text.
        const qsizetype end = text.indexOf(QChar(0));
        s.pending->setText(end < 0 ? text : text.left(end));
    } else if (format == CF_TEXT) {
        const qsizetype end = bytes.indexOf('\0');
        s.pending->setText(QString::fromLocal8Bit(end < 0 ? bytes : bytes.left(end)));
    } else {
        s.pending->setData(mime, bytes);
    }
    GlobalFree(block); // the clipboard owns it now
    // The handle only signals success; its block is already freed.
    return data;
}

HANDLE GetClipboardData(UINT format)
{
    auto& s = clipboardState();
    if (!s.open)
        return nullptr;
    const QMimeData* m = currentMimeData();
    if (!m)
        return nullptr;
    if (format == CF_BITMAP) {
        if (!m->hasImage())
            return nullptr;
        const QImage img = qvariant_cast<QImage>(m->imageData());
        if (img.isNull())
            return nullptr;
        s.bitmap = std::make_unique<Bitmap>(Bitmap::fromImage(img));
        return s.bitmap.get();
    }
    if (format == CF_UNICODETEXT || format == CF_TEXT) {
        if (!m->hasText())
            return nullptr;
        const QString t = m->text();
        if (format == CF_TEXT)
            return handOut(t.toLocal8Bit() + QByteArray(1, '\0'));
        // Sizes here are in bytes: "ab" gives 4 bytes of UTF-16 and 2 more for the terminator.
        QByteArray b(reinterpret_cast<const char*>(t.utf16()), t.size() * 2);
        b.append(2, '\0');
        return handOut(b);
    }
    const QString mime = clipboardMimeType(format);
    if (mime.isEmpty() || !m->hasFormat(mime))
        return nullptr;
    return handOut(m->data(mime));
}

// Needs no open clipboard, unlike GetClipboardData.
BOOL IsClipboardFormatAvailable(UINT format)
{
    const QMimeData* m = currentMimeData();
    if (!m)
        return FALSE;
    if (format == CF_BITMAP)
        return m->hasImage();
    if (format == CF_UNICODETEXT || format == CF_TEXT)
        return m->hasText();
    const QString mime = clipboardMimeType(format);
    return !mime.isEmpty() && m->hasFormat(mime);
}

} // namespace plat
