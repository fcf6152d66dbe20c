/*
 * Finds strings, pictures and dialog templates by number in tables that each loaded module
 * registers about itself. A ResourceRegistration works out which module it sits in from its own
 * address, adds its table to that Module and takes it out again when destroyed. The lookups start
 * from a Module handle, with null standing for the program, and walk its tables in registration
 * order, so the first match wins. Decoded bitmaps and icons are kept in the Module, which owns
 * them and is never freed, so repeated loads return the same handle.
 */
#include "platform/Resources.h"

#include "platform/SysError.h"
#include "platform/Window.h"

#include <QFileInfo>
#include <QPainter>

#include <dlfcn.h>

#include <map>
#include <memory>
#include <vector>

namespace plat {

struct Module
{
    QString path; // empty for the program
    std::vector<const ResourceTable*> tables;
    std::map<UINT, std::unique_ptr<Bitmap>> bitmaps;
    std::map<UINT, std::unique_ptr<Icon>> icons;
};

namespace {

// The map is keyed by canonical file path, with an empty key for the program itself.
std::map<QString, std::unique_ptr<Module>>& modules()
{
    // Never torn down: handles stay valid while static objects of modules go away.
    static auto* m = new std::map<QString, std::unique_ptr<Module>>;
    return *m;
}

QString programPath()
{
    // The link is resolved once, giving the same canonical form that moduleOf compares against.
    static const QString p = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return p;
}

// Creates the entry on first use, so the result is never null. Both the program's full path and an
// empty path lead to the empty key.
Module* moduleByPath(const QString& path)
{
    auto& ms = modules();
    const QString key = path == programPath() ? QString() : path;
    auto& slot = ms[key];
    if (!slot) {
        slot = std::make_unique<Module>();
        slot->path = key;
    }
    return slot.get();
}

// Only numeric names are supported: a real string pointer becomes 0.
UINT resourceId(LPCWSTR name)
{
    return IS_INTRESOURCE(name) ? UINT(reinterpret_cast<std::uintptr_t>(name)) : 0;
}

HINSTANCE orProgram(HINSTANCE m)
{
    return m ? m : GetModuleHandle(nullptr);
}

// The system's stock icons, drawn once.
const Icon* systemIcon(UINT id)
{
    // Map nodes do not move when others are added, so the returned pointers stay valid.
    static std::map<UINT, Icon> icons;
    // The range test relies on the stock ids being consecutive; an id outside it gives null, and
    // LoadIcon then tries the program's own icons.
    if (id < IDI_APPLICATION || id > IDI_ASTERISK)
        return nullptr;
    auto it = icons.find(id);
    if (it != icons.end())
        return &it->second;
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    const QColor fill = id == IDI_HAND          ? QColor(200, 0, 0)
                        : id == IDI_EXCLAMATION ? QColor(240, 200, 0)
                                                : QColor(0, 0, 200);
    p.setBrush(fill);
    p.setPen(Qt::black);
    p.drawEllipse(2, 2, 27, 27);
    p.setPen(Qt::white);
    const char* glyph = id == IDI_HAND ? "x" : id == IDI_QUESTION ? "?" : id == IDI_EXCLAMATION ? "!" : "i";
    p.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, QString::fromLatin1(glyph));
    // Painting ends before the image is handed to Icon.
    p.end();
    return &icons.emplace(id, Icon(img)).first->second;
}

} // namespace

ResourceRegistration::ResourceRegistration(const ResourceTable& table) : table_(&table)
{
    // The object's own address identifies the module, so a registration must be a static object
    // inside the library or program that owns the table. On the heap or stack it would not point
    // into that module's image.
    module_ = moduleOf(this);
    module_->tables.push_back(table_);
}

ResourceRegistration::~ResourceRegistration()
{
    // Once the table is withdrawn no lookup reaches it, which matters when its library is
    // unloaded. The Module and its decoded pictures remain.
    auto& ts = module_->tables;
    ts.erase(std::remove(ts.begin(), ts.end(), table_), ts.end());
}

HINSTANCE moduleOf(const void* address)
{
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname)
        return moduleByPath(programPath());
    // The loader may report a relative or linked name, so it is made canonical to give one key per
    // file. A name that cannot be resolved becomes empty and so selects the program.
    return moduleByPath(QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath());
}

// Finds only modules already entered in the map and loads nothing. A name may be a full path or a
// bare file name; the program's empty key is skipped, so it is reached with null.
HINSTANCE GetModuleHandle(LPCWSTR name)
{
    if (!name)
        return moduleByPath(programPath());
    const QString n = QString::fromUtf16(name);
    for (auto& [path, m] : modules())
        if (!path.isEmpty() && (path == n || QFileInfo(path).fileName() == n))
            return m.get();
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

QString moduleFileName(HINSTANCE module)
{
    return module ? (module->path.isEmpty() ? programPath() : module->path) : QString();
}

// A missing id gives an empty string and leaves the last error alone.
QString loadString(HINSTANCE module, UINT id)
{
    module = orProgram(module);
    for (const ResourceTable* t : module->tables)
        for (const StringResource& s : t->strings)
            if (s.id == id)
                return QString::fromUtf16(s.text);
    return {};
}

// Without a usable buffer the result is the length of the text, which lets a caller measure first.
int LoadString(HINSTANCE module, UINT id, LPWSTR buffer, int size)
{
    const QString s = loadString(module, id);
    return buffer && size > 0 ? copyOut(s, buffer, size) : int(s.size());
}

HBITMAP LoadBitmap(HINSTANCE module, LPCWSTR name)
{
    module = orProgram(module);
    const UINT id = resourceId(name);
    // The handle is shared between callers and stays owned by the module.
    if (auto it = module->bitmaps.find(id); it != module->bitmaps.end())
        return it->second.get();
    for (const ResourceTable* t : module->tables)
        for (const ImageResource& r : t->bitmaps)
            if (r.id == id) {
                const QImage img = QImage::fromData(r.data, int(r.size));
                if (img.isNull())
                    return nullptr;
                auto b = std::make_unique<Bitmap>(Bitmap::fromImage(img));
                return module->bitmaps.emplace(id, std::move(b)).first->second.get();
            }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

HICON LoadIcon(HINSTANCE module, LPCWSTR name)
{
    const UINT id = resourceId(name);
    // With no module the stock icons come first, so a program icon whose id lies in their range is
    // found only through an explicit module handle.
    if (!module)
        if (const Icon* i = systemIcon(id))
            return i;
    module = orProgram(module);
    if (auto it = module->icons.find(id); it != module->icons.end())
        return it->second.get();
    for (const ResourceTable* t : module->tables)
        for (const ImageResource& r : t->icons)
            if (r.id == id) {
                const QImage img = QImage::fromData(r.data, int(r.size));
                if (img.isNull())
                    return nullptr;
                return module->icons.emplace(id, std::make_unique<Icon>(img)).first->second.get();
            }
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

// The result points into the registered table itself, so it is good only as long as that table is.
const DialogTemplate* findDialogTemplate(HINSTANCE module, LPCWSTR name)
{
    module = orProgram(module);
    const UINT id = resourceId(name);
    for (const ResourceTable* t : module->tables)
        for (const DialogTemplate& d : t->dialogs)
            if (d.id == id)
                return &d;
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

} // namespace plat
