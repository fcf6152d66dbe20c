// A module built apart from the platform, with resources of its own: its dialog names the
// platform's control classes and one class of the test program.
#include "platform/controls/Button.h"
#include "platform/dialogs/Dialog.h"
#include "platform/system/Resources.h"
#include "platform/controls/Static.h"

namespace {

using namespace plat;

// Constant tables of strings, images and dialogs are gathered into one ResourceTable, which a
// namespace-scope object hands over for registration as it is constructed, with no call from
// elsewhere in the code. Ids are separate for each kind: 100 and 101 name both strings and
// dialogs.
const StringResource kStrings[] = {
    {100, u"設定"},
    {101, u"設定が変更されました"},
};

// A 4 x 3 image: two red columns, two blue ones.
const unsigned char kPicture[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x03, 0x08, 0x02, 0x00, 0x00, 0x00, 0x3b, 0x96, 0x39,
    0x91, 0x00, 0x00, 0x00, 0x13, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0x00,
    0x44, 0x60, 0xe2, 0x3f, 0x03, 0x4e, 0x0e, 0x00, 0xe9, 0x3d, 0x0b, 0xf5, 0x0d, 0x48, 0xef, 0x62,
    0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// The same picture serves as bitmap 200 and icon 300; sizeof gives its byte count because kPicture
// is an array, not a pointer.
const ImageResource kBitmaps[] = {{200, kPicture, sizeof kPicture}};
const ImageResource kIcons[] = {{300, kPicture, sizeof kPicture}};

// Order matters by the Win32 dialog rules: WS_GROUP on 1003 opens the radio group, 1004 joins it
// by lacking the flag, and OK's WS_GROUP closes it.
const DialogItem kSettingsItems[] = {
    {u"Static", u"名前(&N):", 1000, 7, 7, 40, 8, WS_VISIBLE | SS_LEFT},
    {u"TestLog", u"", 1001, 50, 5, 100, 12, WS_VISIBLE | WS_BORDER | WS_TABSTOP},
    {u"Button", u"確認する(&K)", 1002, 7, 22, 80, 10, WS_VISIBLE | BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP},
    {u"Button", u"方法(&A)", 1003, 7, 36, 60, 10, WS_VISIBLE | BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP},
    {u"Button", u"方法(&B)", 1004, 70, 36, 60, 10, WS_VISIBLE | BS_AUTORADIOBUTTON},
    {u"Button", u"OK", IDOK, 7, 55, 50, 14, WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
    {u"Button", u"キャンセル", IDCANCEL, 62, 55, 50, 14, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP},
    {u"Button", u"適用(&Y)", 1005, 117, 55, 50, 14, WS_VISIBLE | BS_PUSHBUTTON | WS_TABSTOP},
};

// The unknown class stands second, after a valid button, so the failing item is not the first one.
const DialogItem kBrokenItems[] = {
    {u"Button", u"OK", IDOK, 7, 55, 50, 14, WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP},
    {u"No Such Class", u"", 1, 7, 7, 50, 14, WS_VISIBLE},
};

const DialogTemplate kDialogs[] = {
    {100, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 180, 76, u"設定",
     u"MS UI Gothic", 9, kSettingsItems},
    {101, WS_POPUP | WS_CAPTION | DS_SETFONT, 0, 0, 0, 100, 40, u"broken", u"MS UI Gothic", 9, kBrokenItems},
};

const ResourceTable kResources{kStrings, kDialogs, kBitmaps, kIcons};
// Must stay below kResources, which it takes as its argument.
const ResourceRegistration kRegistration(kResources);

} // namespace
