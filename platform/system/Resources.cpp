/*
 * Keeps one Module for the program and one for each library it meets, and finds strings, images
 * and dialog templates in their tables by number. Static ResourceRegistration objects fill the
 * tables: the address of the registration tells its module, so a table can be searched only once
 * its registration has run. Lookups take the first match in order of registration. Bitmaps and
 * icons are decoded at their first load and then stay with the module, which owns what the
 * returned handles point to.
 */
#include "platform/system/Resources.h"

#include "platform/system/SysError.h"
#include "platform/windows/Window.h"

#include <QFileInfo>
#include <QPainter>

#include <dlfcn.h>

#include <map>
#include <memory>
#include <vector>

namespace plat {

// What an HINSTANCE points to. The images are held through unique_ptr, so handles to them stay put
// while more are loaded.
struct Module
{
    QString path; // empty for the program
    std::vector<const ResourceTable*> tables;
    std::map<UINT, std::unique_ptr<Bitmap>> bitmaps;
    std::map<UINT, std::unique_ptr<Icon>> icons;
};

namespace {

std::map<QString, std::unique_ptr<Module>>& modules()
{
    // Never torn down: handles stay valid while static objects of modules go away.
    static auto* m = new std::map<QString, std::unique_ptr<Module>>;
    return *m;
}

QString programPath()
{
    // Links are resolved, so that it can be compared with the canonical paths moduleOf makes.
    static const QString p = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    return p;
}

// Finds the module or makes it, so the answer is never null. The program is kept under the empty
// key: its own path and an empty path both lead there.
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

// MAKEINTRESOURCE(101) is a pointer of value 101 and gives 101 back. A pointer to real text is not
// read and gives 0, so resources are not found by a text name.
UINT resourceId(LPCWSTR name)
{
    return IS_INTRESOURCE(name) ? UINT(reinterpret_cast<std::uintptr_t>(name)) : 0;
}

HINSTANCE orProgram(HINSTANCE m)
{
    return m ? m : GetModuleHandle(nullptr);
}

// The system's stock icons, 32 x 32, drawn once: a red disc with a white cross (error), a
// yellow triangle with a black exclamation mark (warning), a white disc with a blue question
// mark or letter i (question, information) and a small window (the program).
void drawStockIcon(QPainter& p, UINT id)
{
    p.setRenderHint(QPainter::Antialiasing);
    const QColor blue(0, 0, 192);
    auto mark = [&](const QColor& c, double width) {
        QPen pen(c, width);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
    };
    auto dot = [&](const QColor& c, QPointF at, double r) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawEllipse(at, r, r);
    };
    auto disc = [&](const QColor& fill, const QColor& rim) {
        p.setPen(QPen(rim, 1.5));
        p.setBrush(fill);
        p.drawEllipse(QPointF(16, 16), 14, 14);
    };
    switch (id) {
    case IDI_HAND:
        disc(QColor(208, 0, 0), QColor(112, 0, 0));
        mark(Qt::white, 4);
        p.drawLine(QPointF(10.5, 10.5), QPointF(21.5, 21.5));
        p.drawLine(QPointF(21.5, 10.5), QPointF(10.5, 21.5));
        break;
    case IDI_EXCLAMATION: {
        p.setPen(QPen(Qt::black, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(255, 216, 0));
        const QPointF corners[] = {{16, 2}, {30.5, 28.5}, {1.5, 28.5}};
        p.drawPolygon(corners, 3);
        mark(Qt::black, 3.5);
        p.drawLine(QPointF(16, 11), QPointF(16, 19));
        dot(Qt::black, QPointF(16, 24), 2);
        break;
    }
    case IDI_QUESTION:
        disc(Qt::white, QColor(96, 96, 96));
        mark(blue, 3.5);
        // Angles are in sixteenths of a degree, a negative sweep running clockwise: from the left
        // over the top and the right to the bottom, (16, 16), where the stem below begins.
        p.drawArc(QRectF(11, 6, 10, 10), 180 * 16, -270 * 16);
        p.drawLine(QPointF(16, 16), QPointF(16, 18.5));
        dot(blue, QPointF(16, 23.5), 2);
        break;
    case IDI_ASTERISK:
        disc(Qt::white, QColor(96, 96, 96));
        dot(blue, QPointF(16, 9), 2.5);
        // dot() left the pen off, so the two bars of the letter are filled without an outline.
        p.setBrush(blue);
        p.drawRect(QRectF(14, 13, 4, 11));
        p.drawRect(QRectF(12, 22, 8, 3));
        break;
    default: // IDI_APPLICATION
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3.5, 5.5, 25, 21));
        p.setPen(Qt::NoPen);
        p.setBrush(blue);
        p.drawRect(QRectF(4, 6, 24, 5));
        break;
    }
}

// Draws an icon when it is first asked for. Map entries do not move and none is removed, so the
// returned pointers stay valid as others are added.
const Icon* systemIcon(UINT id)
{
    static std::map<UINT, Icon> icons;
    // Null here sends LoadIcon on to the program's own icons.
    if (id < IDI_APPLICATION || id > IDI_ASTERISK)
        return nullptr;
    auto it = icons.find(id);
    if (it != icons.end())
        return &it->second;
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    drawStockIcon(p, id);
    // Painting must be finished before the image is handed to the icon.
    p.end();
    return &icons.emplace(id, Icon(img)).first->second;
}

} // namespace

ResourceRegistration::ResourceRegistration(const ResourceTable& table) : table_(&table)
{
    module_ = moduleOf(this);
    module_->tables.push_back(table_);
}

// Takes out this table only; images already decoded from it stay in the module, and handles to
// them stay valid.
ResourceRegistration::~ResourceRegistration()
{
    auto& ts = module_->tables;
    ts.erase(std::remove(ts.begin(), ts.end(), table_), ts.end());
}

HINSTANCE moduleOf(const void* address)
{
    Dl_info info{};
    // An address that belongs to no loaded file counts as the program's.
    if (!dladdr(address, &info) || !info.dli_fname)
        return moduleByPath(programPath());
    // With links resolved, a library reached by different paths is still one module.
    return moduleByPath(QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalFilePath());
}

HINSTANCE GetModuleHandle(LPCWSTR name)
{
    if (!name)
        return moduleByPath(programPath());
    const QString n = QString::fromUtf16(name);
    // Searches only modules already entered by a registration or by moduleOf; it loads nothing.
    // The program has an empty path and is passed over, so it is reached by null, not by its file
    // name.
    for (auto& [path, m] : modules())
        if (!path.isEmpty() && (path == n || QFileInfo(path).fileName() == n))
            return m.get();
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

// Null gives an empty string here, where the loading functions take it for the program.
QString moduleFileName(HINSTANCE module)
{
    return module ? (module->path.isEmpty() ? programPath() : module->path) : QString();
}

QString loadString(HINSTANCE module, UINT id)
{
    module = orProgram(module);
    for (const ResourceTable* t : module->tables)
        for (const StringResource& s : t->strings)
            if (s.id == id)
                return QString::fromUtf16(s.text);
    return {};
}

int LoadString(HINSTANCE module, UINT id, LPWSTR buffer, int size)
{
    const QString s = loadString(module, id);
    // Without a buffer the answer is the full length in UTF-16 units, with no terminator counted,
    // so a caller must add one when sizing its buffer.
    return buffer && size > 0 ? copyOut(s, buffer, size) : int(s.size());
}

HBITMAP LoadBitmap(HINSTANCE module, LPCWSTR name)
{
    module = orProgram(module);
    const UINT id = resourceId(name);
    // The module's store is asked before the tables, so each bitmap is decoded once and every
    // later load gets the same pointer, which the caller must not delete.
    if (auto it = module->bitmaps.find(id); it != module->bitmaps.end())
        return it->second.get();
    for (const ResourceTable* t : module->tables)
        for (const ImageResource& r : t->bitmaps)
            if (r.id == id) {
                const QImage img = QImage::fromData(r.data, int(r.size));
                // Nothing is kept for data that cannot be decoded, so the next load tries again.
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
    // Stock icons answer only for a null module and the ids 32512 to 32516. A program icon
    // numbered in that range is reached only by passing the program's handle.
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

// The pointers lead into the modules' own tables, not to copies, so they hold only while the
// library stays loaded.
std::vector<std::pair<QString, const DialogTemplate*>> allDialogTemplates()
{
    std::vector<std::pair<QString, const DialogTemplate*>> out;
    for (const auto& [path, m] : modules())
        for (const ResourceTable* t : m->tables)
            for (const DialogTemplate& d : t->dialogs)
                out.emplace_back(moduleFileName(m.get()), &d);
    return out;
}

const DialogTemplate* findDialogTemplate(HINSTANCE module, LPCWSTR name)
{
    module = orProgram(module);
    // The answer is the table's own entry; nothing is built or cached, and the caller frees
    // nothing.
    const UINT id = resourceId(name);
    for (const ResourceTable* t : module->tables)
        for (const DialogTemplate& d : t->dialogs)
            if (d.id == id)
                return &d;
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

} // namespace plat
