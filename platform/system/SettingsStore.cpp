/*
 * Converts between the in-memory settings tree and its JSON text, and looks up children by name;
 * it does no file access itself. Writing goes from the root through nested key objects down to
 * single values. Reading checks size, JSON syntax, format mark and version in that order, then a
 * recursive reader builds the tree and records the first fault with its path. Both directions
 * share the field names and the type table, so a change to either alters the file format. Data
 * that cannot be shown exactly as text is written as hex, so odd string bytes survive a round
 * trip.
 */
#include "platform/system/SettingsStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace plat::detail {

namespace {

const QString kFormat = QStringLiteral("Dorvane settings");
constexpr int kVersion = 1;

const QString kName = QStringLiteral("name");
const QString kValues = QStringLiteral("values");
const QString kKeys = QStringLiteral("keys");
const QString kType = QStringLiteral("type");
const QString kText = QStringLiteral("text");
const QString kHex = QStringLiteral("hex");
const QString kNumber = QStringLiteral("number");
// Set in a file whose settings were carried over from one others could write.
const QString kCarried = QStringLiteral("othersCouldWrite");

struct TypeName
{
    DWORD type;
    const char* name;
};
// Used in both directions: a type has to be listed here for its written name to be recognised when
// the file is read again.
constexpr TypeName kTypeNames[] = {{REG_SZ, "REG_SZ"},
                                   {REG_EXPAND_SZ, "REG_EXPAND_SZ"},
                                   {REG_BINARY, "REG_BINARY"},
                                   {REG_DWORD, "REG_DWORD"}};

QString typeName(DWORD type)
{
    for (const auto& t : kTypeNames)
        if (t.type == type)
            return QString::fromLatin1(t.name);
    return {};
}

std::optional<DWORD> typeOf(const QString& name)
{
    for (const auto& t : kTypeNames)
        if (name == QLatin1String(t.name))
            return t.type;
    return std::nullopt;
}

// The text of a REG_SZ datum that holds one valid string and its terminator, and nothing else.
std::optional<QString> plainText(const QByteArray& data)
{
    // The smallest datum accepted is a lone terminator, two bytes, which gives an empty text. An
    // empty datum gives nullopt and so is written as empty hex, which keeps the two apart.
    if (data.size() < 2 || data.size() % 2 != 0)
        return std::nullopt;
    // Counts the UTF-16 units without the terminator: "Hi" is stored as 48 00 69 00 00 00, six
    // bytes, so n is 2.
    const qsizetype n = data.size() / 2 - 1;
    QString text(n, Qt::Uninitialized);
    for (qsizetype i = 0; i <= n; ++i) {
        const char16_t c = char16_t(quint8(data[2 * i]) | (quint8(data[2 * i + 1]) << 8));
        // A zero unit must stand at index n and nowhere before it; an embedded or missing
        // terminator sends the datum to the hex form.
        if ((c == 0) != (i == n))
            return std::nullopt;
        if (i < n)
            text[i] = QChar(c);
    }
    // An unpaired surrogate has no UTF-8 encoding, so as JSON text it would not come back
    // unchanged.
    if (!text.isValidUtf16())
        return std::nullopt;
    return text;
}

// The inverse of plainText: low byte first, then a two-byte terminator, so "A" becomes 41 00 00
// 00.
QByteArray textBytes(const QString& text)
{
    QByteArray out;
    out.reserve((text.size() + 1) * 2);
    for (QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    out.append('\0');
    out.append('\0');
    return out;
}

std::optional<QByteArray> fromHex(const QString& hex)
{
    if (hex.size() % 2 != 0)
        return std::nullopt;
    // QByteArray::fromHex skips characters that are not hex digits, so they are refused here
    // first. Units beyond ASCII are mapped to 0, which is no digit and keeps the argument of
    // isxdigit in range.
    for (QChar c : hex)
        if (!std::isxdigit(static_cast<unsigned char>(c.unicode() < 0x80 ? c.unicode() : 0)))
            return std::nullopt;
    return QByteArray::fromHex(hex.toLatin1());
}

QJsonObject valueObject(const SettingsValue& v)
{
    QJsonObject o{{kName, v.name}, {kType, typeName(v.type)}};
    switch (v.type) {
    case REG_SZ:
    case REG_EXPAND_SZ:
        if (auto text = plainText(v.data))
            o.insert(kText, *text);
        else
            o.insert(kHex, QString::fromLatin1(v.data.toHex()));
        break;
    case REG_DWORD: {
        quint32 n = 0;
        // Builds the number from the highest byte down, taking absent bytes as zero: 01 02 00 00
        // gives 0x0201, which is 513. A double holds any 32-bit value exactly.
        for (int i = 3; i >= 0; --i)
            n = (n << 8) | quint8(i < v.data.size() ? v.data[i] : 0);
        o.insert(kNumber, double(n));
        break;
    }
    default:
        o.insert(kHex, QString::fromLatin1(v.data.toHex()));
        break;
    }
    return o;
}

QJsonObject keyObject(const SettingsKey& k)
{
    QJsonArray values, keys;
    for (const auto& v : k.values)
        values.append(valueObject(v));
    for (const auto& sub : k.keys)
        keys.append(keyObject(sub));
    return QJsonObject{{kName, k.name}, {kValues, values}, {kKeys, keys}};
}

// A backslash separates the names in a key path, so no single name may contain one. The length is
// counted in UTF-16 units.
bool validKeyName(const QString& name)
{
    return !name.isEmpty() && name.size() <= 255 && !name.contains(QLatin1Char('\\'));
}

// Reads keys and values field by field; the first fault ends the reading.
class Reader
{
  public:
    std::optional<SettingsParseError> error;

    void readKeys(const QJsonValue& list, SettingsKey& into, const QString& path)
    {
        // A missing list counts as an empty one; a list of any other JSON type is a fault.
        if (list.isUndefined())
            return;
        if (!list.isArray())
            return fail(path);
        for (const QJsonValue& item : list.toArray()) {
            const QJsonValue name = item.toObject().value(kName);
            if (!item.isObject() || !name.isString() || !validKeyName(name.toString()))
                return fail(path);
            const QString sub = path.isEmpty() ? name.toString() : path + QLatin1Char('\\') + name.toString();
            // The lookup ignores case, so "Foo" and "foo" under one parent are duplicates.
            if (into.key(name.toString()))
                return fail(sub);
            SettingsKey key;
            key.name = name.toString();
            readValues(item.toObject().value(kValues), key, sub);
            readKeys(item.toObject().value(kKeys), key, sub);
            // A key joins its parent only once its values and whole subtree were read without a
            // fault.
            if (error)
                return;
            into.keys.push_back(std::move(key));
        }
    }

  private:
    void fail(const QString& where)
    {
        // readKeys still descends into a key's subkeys after its values failed, so a later fault
        // must not replace the first.
        if (!error)
            error = SettingsParseError{SettingsFault::Structure, where};
    }

    void readValues(const QJsonValue& list, SettingsKey& into, const QString& path)
    {
        if (list.isUndefined())
            return;
        if (!list.isArray())
            return fail(path);
        for (const QJsonValue& item : list.toArray()) {
            const QJsonObject o = item.toObject();
            const QJsonValue name = o.value(kName);
            if (!item.isObject() || !name.isString())
                return fail(path);
            // Faults in a value are reported as key path, colon, value name, such as
            // Software\App:Width.
            const QString where = path + QLatin1Char(':') + name.toString();
            if (into.value(name.toString()))
                return fail(where);
            SettingsValue v;
            v.name = name.toString();
            const auto type = typeOf(o.value(kType).toString());
            if (!type || !readDatum(o, *type, v.data))
                return fail(where);
            v.type = *type;
            into.values.push_back(std::move(v));
        }
    }

    // Requires exactly one form for data other than REG_DWORD: an item with both text and hex is
    // refused, and text is accepted for the two string types only.
    static bool readDatum(const QJsonObject& o, DWORD type, QByteArray& data)
    {
        const QJsonValue text = o.value(kText), hex = o.value(kHex), number = o.value(kNumber);
        if (type == REG_DWORD) {
            const double n = number.toDouble(-1);
            // The range and whole-number checks come before the cast, since converting an
            // out-of-range double to quint32 is undefined.
            if (!number.isDouble() || n < 0 || n > 4294967295.0 || std::floor(n) != n)
                return false;
            const auto u = quint32(n);
            const char bytes[4] = {char(u & 0xFF), char((u >> 8) & 0xFF), char((u >> 16) & 0xFF),
                                   char(u >> 24)};
            data = QByteArray(bytes, 4);
            return true;
        }
        if ((type == REG_SZ || type == REG_EXPAND_SZ) && text.isString() && hex.isUndefined()) {
            data = textBytes(text.toString());
            return true;
        }
        if (!hex.isString() || !text.isUndefined())
            return false;
        auto bytes = fromHex(hex.toString());
        if (!bytes)
            return false;
        data = *bytes;
        return true;
    }
};

} // namespace

// The pointer leads into the vector, so adding or removing keys at this level may invalidate it.
SettingsKey* SettingsKey::key(const QString& name)
{
    for (auto& k : keys)
        if (k.name.compare(name, Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

SettingsValue* SettingsKey::value(const QString& name)
{
    for (auto& v : values)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

// Only the root's subkeys are written; a name or values on the root itself would be lost. The
// carried mark is left out when false.
QByteArray serializeSettings(const SettingsKey& root, bool carried)
{
    QJsonArray keys;
    for (const auto& k : root.keys)
        keys.append(keyObject(k));
    QJsonObject top{
        {QStringLiteral("format"), kFormat}, {QStringLiteral("version"), kVersion}, {kKeys, keys}};
    if (carried)
        top.insert(kCarried, true);
    return QJsonDocument(top).toJson(QJsonDocument::Indented);
}

// The output carried is set only on success; after an error it keeps the caller's value.
std::variant<SettingsKey, SettingsParseError> parseSettings(const QByteArray& bytes, bool* carried)
{
    if (bytes.size() > kSettingsBudget)
        return SettingsParseError{SettingsFault::TooLarge, {}};
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
    if (parse.error != QJsonParseError::NoError)
        return SettingsParseError{SettingsFault::Syntax, QString::number(parse.offset)};
    const QJsonObject top = doc.object();
    if (!doc.isObject() || top.value(QStringLiteral("format")).toString() != kFormat)
        return SettingsParseError{SettingsFault::NotSettings, {}};
    // A missing or non-numeric version reads as -1 and so is refused like an unknown one.
    if (top.value(QStringLiteral("version")).toDouble(-1) != kVersion)
        return SettingsParseError{SettingsFault::Version, {}};
    SettingsKey root;
    Reader reader;
    reader.readKeys(top.value(kKeys), root, {});
    if (reader.error)
        return *reader.error;
    // Anything but false counts: only this user may write a file it is kept in.
    if (carried)
        *carried = top.contains(kCarried) && top.value(kCarried) != QJsonValue(false);
    return root;
}

} // namespace plat::detail
