#pragma once
// Resources of a module (the program or a shared library), addressed by its handle: string
// tables, bitmaps, icons and dialog templates, all declared as C++ tables in the module.
#include "platform/graphics/Gdi.h"
#include "platform/windows/WindowClass.h"

#include <QString>

#include <span>
#include <utility>
#include <vector>

namespace plat {

struct StringResource
{
    UINT id;
    const char16_t* text;
};

// Image file bytes (PNG or BMP) as the module embeds them.
struct ImageResource
{
    UINT id;
    const unsigned char* data;
    std::size_t size;
};

// One control of a dialog template; the rectangle is in dialog units.
struct DialogItem
{
    const char16_t* className; // any registered class: the platform's or a module's
    const char16_t* text;
    int id;
    short x, y, cx, cy;
    DWORD style; // WS_CHILD is implied
    DWORD exStyle = 0;
};

struct DialogTemplate
{
    UINT id;
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy;
    const char16_t* caption;
    const char16_t* fontFace; // used with DS_SETFONT; otherwise the system's dialog font
    int fontPoints;
    std::span<const DialogItem> items;
};

struct ResourceTable
{
    std::span<const StringResource> strings;
    std::span<const DialogTemplate> dialogs;
    std::span<const ImageResource> bitmaps;
    std::span<const ImageResource> icons;
};

// Attaches a table to the module that holds the registration (a static object of that module),
// for the registration's lifetime.
class ResourceRegistration
{
  public:
    explicit ResourceRegistration(const ResourceTable& table);
    ~ResourceRegistration();
    ResourceRegistration(const ResourceRegistration&) = delete;
    ResourceRegistration& operator=(const ResourceRegistration&) = delete;

  private:
    const ResourceTable* table_;
    HINSTANCE module_;
};

// The module whose code or data holds `address` (the program itself for its own addresses).
HINSTANCE moduleOf(const void* address);
// Null: the program; otherwise a loaded library by file path or file name.
HINSTANCE GetModuleHandle(LPCWSTR name);
QString moduleFileName(HINSTANCE module);

inline LPCWSTR MAKEINTRESOURCE(UINT id)
{
    return reinterpret_cast<LPCWSTR>(static_cast<std::uintptr_t>(id));
}
inline bool IS_INTRESOURCE(LPCWSTR p)
{
    return (reinterpret_cast<std::uintptr_t>(p) >> 16) == 0;
}

// Copies the string with that id; returns its length (0 when missing). Size 0 with a buffer
// does not copy.
int LoadString(HINSTANCE module, UINT id, LPWSTR buffer, int size);
QString loadString(HINSTANCE module, UINT id);
// Shared with the module: every load of one id answers the same object.
HBITMAP LoadBitmap(HINSTANCE module, LPCWSTR name);
HICON LoadIcon(HINSTANCE module, LPCWSTR name);
const DialogTemplate* findDialogTemplate(HINSTANCE module, LPCWSTR name);
// The dialog templates of the program and of every loaded library, with the file of each.
std::vector<std::pair<QString, const DialogTemplate*>> allDialogTemplates();

constexpr UINT IDI_APPLICATION = 32512;
constexpr UINT IDI_HAND = 32513;
constexpr UINT IDI_QUESTION = 32514;
constexpr UINT IDI_EXCLAMATION = 32515;
constexpr UINT IDI_ASTERISK = 32516;

} // namespace plat
