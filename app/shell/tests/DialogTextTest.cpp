// The texts of every dialog the program and its modules hold: no two controls of one dialog
// answer the same access key, the plug-ins' dialogs name their help button alike, and each
// condition's help page names every field of the condition's dialog.
#include "platform/controls/Button.h"
#include "platform/system/Resources.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <map>

namespace {

using namespace plat;

QStringList programModules()
{
    return QStringLiteral(VANTOR_PROGRAM_MODULES).split(u',', Qt::SkipEmptyParts);
}

// Every module beside the program, loaded for good so that its tables stay registered.
void loadProgramModules()
{
    for (const QString& name : programModules()) {
        const QString path = QCoreApplication::applicationDirPath() + u'/' + name + QStringLiteral(".so");
        ASSERT_NE(::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE), nullptr)
            << path.toStdString() << ": " << ::dlerror();
    }
}

// The access key a control's text names ("組合せ方向(&D):" answers D), none for "&&".
QChar accessKey(const char16_t* text)
{
    const QString t = text ? QString::fromUtf16(text) : QString();
    for (qsizetype i = 0; i + 1 < t.size(); ++i) {
        if (t[i] != u'&')
            continue;
        if (t[i + 1] != u'&')
            return t[i + 1].toUpper();
        ++i;
    }
    return {};
}

// The dialogs that give one key to two controls, as "file dialog N: key K: text, text".
std::vector<QString> sharedKeys(const std::vector<std::pair<QString, const DialogTemplate*>>& dialogs)
{
    std::vector<QString> out;
    for (const auto& [file, d] : dialogs) {
        std::map<QChar, QStringList> byKey;
        for (const DialogItem& item : d->items)
            if (const QChar key = accessKey(item.text); !key.isNull())
                byKey[key] << QString::fromUtf16(item.text);
        for (const auto& [key, texts] : byKey)
            if (texts.size() > 1)
                out.push_back(QStringLiteral("%1 dialog %2: key %3: %4")
                                  .arg(file.section(u'/', -1), QString::number(d->id), key, texts.join(u", ")));
    }
    return out;
}

TEST(DialogText, NoDialogGivesOneAccessKeyToTwoControls)
{
    ASSERT_NO_FATAL_FAILURE(loadProgramModules());
    const auto dialogs = allDialogTemplates();
    ASSERT_GT(dialogs.size(), 50u);
    for (const QString& fault : sharedKeys(dialogs))
        ADD_FAILURE() << fault.toStdString();
}

TEST(DialogText, EveryPlugInDialogNamesItsHelpButtonAlike)
{
    ASSERT_NO_FATAL_FAILURE(loadProgramModules());
    std::map<QString, QStringList> byWord;
    for (const auto& [file, d] : allDialogTemplates())
        for (const DialogItem& item : d->items)
            if (programModules().contains(file.section(u'/', -1).section(u'.', 0, 0)) && item.id == 9 && item.text)
                byWord[QString::fromUtf16(item.text)] << file.section(u'/', -1) + u' ' + QString::number(d->id);
    ASSERT_FALSE(byWord.empty());
    // The word the condition dialogs' Parts give their help button.
    EXPECT_EQ(byWord.begin()->first, QStringLiteral("Help"));
    for (const auto& [word, dialogs] : byWord)
        EXPECT_EQ(byWord.size(), 1u) << word.toStdString() << ": " << dialogs.join(u", ").toStdString();
}

TEST(DialogText, EveryVersionedCaptionWritesItsVersionAlike)
{
    ASSERT_NO_FATAL_FAILURE(loadProgramModules());
    const QRegularExpression form(QStringLiteral(" - Version \\d+\\.\\d+$"));
    int versioned = 0;
    for (const auto& [file, d] : allDialogTemplates()) {
        const QString caption = d->caption ? QString::fromUtf16(d->caption) : QString();
        if (!caption.contains(QStringLiteral("Version"), Qt::CaseInsensitive) &&
            !caption.contains(QStringLiteral("Vertion"), Qt::CaseInsensitive))
            continue;
        ++versioned;
        EXPECT_TRUE(form.match(caption).hasMatch())
            << file.section(u'/', -1).toStdString() << " dialog " << d->id << ": " << caption.toStdString();
    }
    EXPECT_GT(versioned, 20);
}

// A field's name as a help page writes it: "連休の対象となる勤務(&D):" is "連休の対象となる勤務".
QString fieldName(const char16_t* text)
{
    return QString::fromUtf16(text)
        .remove(QRegularExpression(QStringLiteral("\\(&.\\)")))
        .remove(u'&')
        .remove(QRegularExpression(QStringLiteral("[:：.]+$")));
}

// The named fields of a dialog: the labels, boxes and frames that carry an access key.
QStringList namedFields(const DialogTemplate& d)
{
    QStringList out;
    for (const DialogItem& item : d.items) {
        const QString cls = QString::fromUtf16(item.className).toLower();
        const DWORD type = item.style & BS_TYPEMASK;
        const bool label = cls == QStringLiteral("static");
        const bool box = cls == QStringLiteral("button") && type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON;
        if ((label || box) && !accessKey(item.text).isNull())
            out << fieldName(item.text);
    }
    return out;
}

TEST(DialogText, EachConditionsHelpPageNamesTheFieldsOfItsDialog)
{
    ASSERT_NO_FATAL_FAILURE(loadProgramModules());
    const struct
    {
        const char* module;
        const char* page;
    } kinds[] = {
        {"DayTotal", "4_x_kinmuninzu.html"},   {"StaffTotal", "4_x_kinmukaisu.html"},
        {"Fostrum", "4_x_kinsikinmu.html"},    {"Tenwick", "4_x_renzoku.html"},
        {"Sorvil", "4_x_kinmuintvl.html"},     {"Brevik", "4_x_kinmuptn.html"},
        {"Holidays", "4_x_renkyu.html"},       {"Ambrot", "4_x_gr.html"},
        {"Nolsen", "4_x_kinshigr.html"},       {"Jelvan", "4_x_grninzu.html"},
        {"Decentralize", "4_x_bunsan.html"},   {"Pardine", "4_x_youbiavrg.html"},
    };
    const auto read = [](const char* name) {
        QFile file(QCoreApplication::applicationDirPath() + QStringLiteral("/help/") + QString::fromUtf8(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        return QString::fromUtf8(file.readAll());
    };
    // The fields every condition's dialog has are described once, on a page of their own.
    const QString common = read("4_x_kyotsu.html");
    ASSERT_FALSE(common.isEmpty());
    const auto dialogs = allDialogTemplates();
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.module);
        const QString page = read(kind.page);
        ASSERT_TRUE(page.contains(QStringLiteral("href=\"4_x_kyotsu.html\""))) << kind.page;
        // The edit dialog: the one whose caption is the kind's name and version alone.
        const DialogTemplate* edit = nullptr;
        for (const auto& [path, d] : dialogs) {
            const QString caption = d->caption ? QString::fromUtf16(d->caption) : QString();
            if (path.section(u'/', -1) == QString::fromUtf8(kind.module) + QStringLiteral(".so") &&
                caption.contains(QStringLiteral(" - Version")) && !caption.contains(QStringLiteral("高度な設定")))
                edit = d;
        }
        ASSERT_NE(edit, nullptr);
        const QStringList fields = namedFields(*edit);
        EXPECT_GE(fields.size(), 3);
        for (const QString& field : fields)
            EXPECT_TRUE(page.contains(u'「' + field + u'」') || common.contains(u'「' + field + u'」'))
                << kind.page << " does not name 「" << field.toStdString() << "」";
    }
}

TEST(DialogText, TheCheckFindsAKeyTwiceButNotAnEscapedAmpersand)
{
    const DialogItem items[] = {
        {u"Static", u"勤務(&D):", 1, 0, 0, 10, 10, 0},
        {u"Static", u"組合せ方向(&d):", 2, 0, 0, 10, 10, 0},
        {u"Button", u"A && B(&B)", 3, 0, 0, 10, 10, 0},
        {u"Button", u"&&B", 4, 0, 0, 10, 10, 0},
    };
    const DialogTemplate dialog{7, 0, 0, 0, 0, 10, 10, u"", nullptr, 9, items};
    EXPECT_EQ(sharedKeys({{QStringLiteral("/bin/X.so"), &dialog}}),
              std::vector<QString>{QStringLiteral("X.so dialog 7: key D: 勤務(&D):, 組合せ方向(&d):")});
}

} // namespace
