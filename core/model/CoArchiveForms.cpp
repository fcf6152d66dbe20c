/*
 * Turns a tree of elements into its stored text or binary form and back, and checks the headers of
 * both. The first bytes of the data decide the form, the header is checked against a file kind,
 * and a recursive reader then builds the tree, giving up as a whole at the first element it cannot
 * read. Writing runs the other way: elements without a DataID or with the deleted mark are left
 * out with everything below them. The readers skip the header without judging it, so
 * CheckArchiveHeader has to be called before them. Apart from the text a reader looks at, no state
 * is kept between calls.
 */
#include "core/model/CoArchiveForms.h"

#include "core/model/CoDate.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <limits>
#include <optional>

// Words and UTF-16 characters are copied between memory and the stored bytes with memcpy and no
// swapping, so another byte order would silently change every value.
static_assert(std::endian::native == std::endian::little, "the stored forms are little-endian");

namespace arcform {

namespace {

using View = std::u16string_view;

// Widens one char to one char16_t, which is right only for ASCII, such as the digits and signs the
// number formatting produces.
void appendAscii(std::u16string& out, const char* begin, const char* end)
{
    for (const char* p = begin; p != end; ++p)
        out.push_back(char16_t(*p));
}

void appendDecimal(std::u16string& out, long long value)
{
    // The longest 64-bit value takes 20 characters with its sign, so to_chars cannot run out of
    // room and its error code needs no check.
    char buffer[24];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    appendAscii(out, buffer, r.ptr);
}

// Writes exactly the given number of digits, highest first, with leading zeros: 0x1F gives "1F"
// with 2 digits and "0000001F" with 8. The readers depend on this fixed width, both for byte
// strings and for the header words.
void appendHex(std::u16string& out, std::uint32_t value, int digits)
{
    static const char16_t hex[] = u"0123456789ABCDEF";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out.push_back(hex[(value >> shift) & 0xF]);
}

// The value of a number, hex or date leaf. Data shorter than four bytes fills the low bytes and
// leaves the rest zero, so 05 01 reads as 0x0105; bytes after the fourth are ignored.
std::uint32_t leafWord(const CoArchiveNode& node)
{
    std::uint32_t v = 0;
    if (!node.Data.empty()) // a leaf read from the binary form may hold no bytes
        std::memcpy(&v, node.Data.data(), std::min<std::size_t>(4, node.Data.size()));
    return v;
}

void appendLeafText(std::u16string& out, const CoArchiveNode& node)
{
    switch (node.DataID) {
    case DID_INT:
        appendDecimal(out, std::int32_t(leafWord(node)));
        break;
    case DID_HEX:
        appendHex(out, leafWord(node), 8);
        break;
    case DID_BYTES:
        for (std::uint8_t b : node.Data)
            appendHex(out, b, 2);
        break;
    // A date is held packed but written as eight decimal digits, year first, so 5 March 2024
    // becomes 20240305. readLeafText takes the same digits apart again.
    case DID_DATE: {
        const CoDate d = CoDate::FromPacked(PackedDate(leafWord(node)));
        char buffer[32];
        const int n = std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", d.Year, d.Month, d.Day);
        appendAscii(out, buffer, buffer + n);
        break;
    }
    case DID_STRING: {
        const std::size_t count = node.Data.size() / 2;
        for (std::size_t i = 0; i < count; ++i) {
            char16_t c;
            std::memcpy(&c, node.Data.data() + i * 2, 2);
            // The text ends at its first zero character, so the padding that readLeafText leaves
            // behind an unescaped text is not written out.
            if (c == 0)
                break;
            // A bare "<" or ">" in a value could be taken for part of a tag when the end of the
            // element is searched, so both are written as entities.
            if (c == u'<')
                out += u"&lt;";
            else if (c == u'>')
                out += u"&gt;";
            else
                out.push_back(c);
        }
        break;
    }
    default:
        break;
    }
}

// Writes the element and, through recursion, its children in their order in the tree. The layout
// is what TextReader expects: the name directly after "<", one blank, then the quoted attributes.
void appendElementText(std::u16string& out, const CoArchiveNode& node)
{
    if (!node.IsWritten())
        return;
    out.push_back(u'<');
    // The name goes out unescaped. The reader ends it at the first blank and the tag at the first
    // ">", so a name holding either would not be read back.
    out += node.Name;
    out += u" DataID=\"";
    appendDecimal(out, node.DataID);
    out += u"\" ItemID=\"";
    appendDecimal(out, node.ItemID);
    out += u"\">";
    // A leaf's value touches both of its tags because the reader takes everything between them as
    // the value. Only a container may have a line break after its opening tag, as the reader skips
    // what lies between children.
    if (node.IsLeaf()) {
        appendLeafText(out, node);
    } else {
        out += u"\r\n";
        for (const auto& child : node.Children)
            appendElementText(out, *child);
    }
    out += u"</";
    out += node.Name;
    out += u">\r\n";
}

// The bytes the binary form of the element takes, so that the output is sized once.
std::size_t binarySize(const CoArchiveNode& node)
{
    if (!node.IsWritten())
        return 0;
    // The 12 bytes are DataID, ItemID and payload size, four each; the name adds two bytes per
    // character and two for its zero. A four-byte leaf named "A" takes 12 + 4 + 4 = 20 bytes.
    std::size_t size = 12 + (node.Name.size() + 1) * 2;
    if (node.IsLeaf())
        return size + node.Data.size();
    for (const auto& child : node.Children)
        size += binarySize(*child);
    return size;
}

// Writes at p, which has room for binarySize(node) bytes; returns the end of what was written.
std::uint8_t* putElementBinary(std::uint8_t* p, const CoArchiveNode& node)
{
    // This must leave out the same elements as binarySize. If the two differed, the output would
    // overrun its buffer or end in unused bytes.
    if (!node.IsWritten())
        return p;
    const std::uint32_t ids[2] = {std::uint32_t(node.DataID), std::uint32_t(node.ItemID)};
    std::memcpy(p, ids, 8);
    p += 8;
    const std::size_t nameBytes = node.Name.size() * 2;
    std::memcpy(p, node.Name.data(), nameBytes);
    p += nameBytes;
    *p++ = 0;
    *p++ = 0;
    // A container's payload size is known only after its children are written, so the four bytes
    // are left open here and filled in at the end.
    std::uint8_t* sizeAt = p;
    p += 4;
    if (node.IsLeaf()) {
        if (!node.Data.empty())
            std::memcpy(p, node.Data.data(), node.Data.size());
        p += node.Data.size();
    } else {
        for (const auto& child : node.Children)
            p = putElementBinary(p, *child);
    }
    // The size counts what follows the size field, not the field itself, which is how
    // readBinaryElement uses it to find the end of the element.
    const std::uint32_t payload = std::uint32_t(p - sizeAt - 4);
    std::memcpy(sizeAt, &payload, 4);
    return p;
}

// A leading sign and digits; stops at the first other character. Values outside 32 bits are
// damage, never wrapped.
std::optional<std::int32_t> parseDecimal(View s)
{
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        negative = s[i++] == u'-';
    long long v = 0;
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
        v = v * 10 + (s[i] - u'0');
        // Testing after each digit keeps v far from overflowing, however long the digits run. The
        // limit is one above the largest positive value so that -2147483648 still passes; the
        // unsigned case is refused after the sign is applied.
        if (v > 2147483648LL)
            return std::nullopt;
    }
    if (negative)
        v = -v;
    if (v > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    // Text without digits, even empty text, gives 0 and not a failure. For a DataID that still
    // refuses the element, since the reader does not accept 0 there.
    return std::int32_t(v);
}

int hexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

// Reads hex digits of either case up to the first other character; no digits give 0. Leading zeros
// do not count towards the 32-bit limit, because the value is tested and not the length.
std::optional<std::uint32_t> parseHex(View s)
{
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const int d = hexDigit(s[i]);
        if (d < 0)
            break;
        v = (v << 4) | std::uint64_t(d);
        if (v > 0xFFFFFFFFull)
            return std::nullopt;
    }
    return std::uint32_t(v);
}

// Goes through s once and never looks again at text it has put in. The searched text must not be
// empty, or pos would stop advancing and the loop would not end.
void replaceAll(std::u16string& s, View from, View to)
{
    std::u16string result;
    result.reserve(s.size());
    std::size_t pos = 0;
    for (;;) {
        const std::size_t hit = s.find(from, pos);
        if (hit == std::u16string::npos)
            break;
        result.append(s, pos, hit - pos);
        result += to;
        pos = hit + from.size();
    }
    result.append(s, pos);
    s.swap(result);
}

void setWord(CoArchiveNode& node, std::uint32_t v)
{
    node.Data.resize(4);
    std::memcpy(node.Data.data(), &v, 4);
}

// Fills Data from the text between the tags, the counterpart of appendLeafText. A false result
// makes the whole read fail, not just this leaf.
bool readLeafText(CoArchiveNode& node, View value)
{
    switch (node.DataID) {
    case DID_INT: {
        const auto v = parseDecimal(value);
        if (!v)
            return false;
        setWord(node, std::uint32_t(*v));
        return true;
    }
    case DID_HEX: {
        const auto v = parseHex(value);
        if (!v)
            return false;
        setWord(node, *v);
        return true;
    }
    case DID_BYTES: {
        // Two digits make one byte, so "4A0F" becomes 4A 0F. A character that is not a hex digit
        // in either place refuses the value.
        node.Data.resize(value.size() / 2);
        for (std::size_t i = 0; i < node.Data.size(); ++i) {
            const int hi = hexDigit(value[i * 2]);
            const int lo = hexDigit(value[i * 2 + 1]);
            if (hi < 0 || lo < 0)
                return false;
            node.Data[i] = std::uint8_t(hi << 4 | lo);
        }
        return true;
    }
    case DID_DATE: {
        const auto v = parseDecimal(value);
        if (!v)
            return false;
        const std::int32_t n = *v;
        // 20240305 splits into 20240305 / 10000 = 2024, 202403 % 100 = 3 and 20240305 % 100 = 5.
        const CoDate d(n / 10000, (n / 100) % 100, n % 100);
        setWord(node, std::uint32_t(d.Pack()));
        return true;
    }
    case DID_STRING: {
        std::u16string text(value);
        replaceAll(text, u"&lt;", u"<");
        replaceAll(text, u"&gt;", u">");
        // The stored size counts the characters as written, so unescaped texts are zero-padded.
        node.Data.assign((value.size() + 1) * 2, 0);
        // Replacing entities only shortens the text, so it fits and at least one zero character
        // stays behind it. "a&lt;b" has 6 characters, which reserves 14 bytes, and "a<b" fills 6
        // of them.
        std::memcpy(node.Data.data(), text.data(), text.size() * 2);
        return true;
    }
    // An unknown kind of leaf does not fail the read; the element is kept with its name and IDs
    // and with empty Data.
    default:
        return true;
    }
}

// The first c (an ASCII character) in text[pos, end), or npos. The bytes are searched with the
// library's fast byte search; a hit counts only as the low byte of a whole character.
std::size_t findAscii(View text, char16_t c, std::size_t pos, std::size_t end)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t stop = std::min(end, text.size()) * 2;
    for (std::size_t at = pos * 2; at < stop;) {
        const auto* hit = static_cast<const unsigned char*>(std::memchr(bytes + at, int(c), stop - at));
        if (!hit)
            return View::npos;
        const std::size_t offset = std::size_t(hit - bytes);
        // For "<" (0x3C), U+3C00 has the byte at an odd offset and U+013C has it at an even offset
        // but with a high byte of 1, so neither counts. The search then goes on from the next
        // byte.
        if (offset % 2 == 0 && bytes[offset + 1] == 0)
            return offset / 2;
        at = offset + 1;
    }
    return View::npos;
}

// The first tag (it begins with "<") lying whole in text[pos, end), or npos.
std::size_t findTag(View text, View tag, std::size_t pos, std::size_t end)
{
    end = std::min(end, text.size());
    for (;; ++pos) {
        pos = findAscii(text, tag[0], pos, end);
        // A tag that starts before end but would reach past it does not count, and no later start
        // could fit either. This is what lets matchingEnd count only the opening tags in front of
        // a given end tag.
        if (pos == View::npos || end - pos < tag.size())
            return View::npos;
        if (text.substr(pos, tag.size()) == tag)
            return pos;
    }
}

// Builds nodes from the text form by recursive descent. All positions are offsets into the one
// full text, so a nested read can hand its result straight back to its caller.
class TextReader
{
  public:
    explicit TextReader(View text) : m_text(text) {}

    // Reads the element whose "<" is at pos; the element must end before limit. Returns the
    // position after its end tag, or npos when it cannot be read.
    std::size_t read(std::size_t pos, std::size_t limit, int depth, CoArchiveNode& node)
    {
        constexpr std::size_t npos = View::npos;
        // Every nested element costs one more call on the stack, so the depth is limited to keep
        // damaged or deeply nested data from exhausting it.
        if (depth > kMaxDepth)
            return npos;
        // Cutting only the tail keeps offsets in area equal to those in m_text, while nothing
        // beyond the parent's end tag can be found.
        const View area = m_text.substr(0, limit);
        const std::size_t gt = findAscii(area, u'>', pos, limit);
        if (gt == npos)
            return npos;
        const std::size_t blank = findAscii(area, u' ', pos, gt);
        // The opening tag must hold a blank after a name that is not empty. This also refuses a
        // stray end tag such as "</A>", which has no blank before its ">".
        if (blank == npos || blank == pos + 1)
            return npos;
        node.Name.assign(area.substr(pos + 1, blank - pos - 1));
        // The attributes start after the name, so a name that itself contains "DataID" is not
        // mistaken for the attribute.
        const View attributes = area.substr(blank, gt - blank);
        const auto dataId = attribute(attributes, u"DataID");
        const auto itemId = attribute(attributes, u"ItemID");
        if (!dataId || !itemId || *dataId == 0)
            return npos;
        node.DataID = *dataId;
        node.ItemID = *itemId;

        std::u16string endTag = u"</";
        endTag += node.Name;
        endTag += u'>';
        // The end tag is found before the content is read, because it bounds both a leaf's value
        // and the area the children may use. A damaged child therefore cannot swallow elements
        // that follow its parent.
        const std::size_t end = matchingEnd(area, node.Name, endTag, gt + 1);
        if (end == npos)
            return npos;
        if (node.IsLeaf()) {
            if (!readLeafText(node, area.substr(gt + 1, end - gt - 1)))
                return npos;
        } else {
            std::size_t next = gt + 1;
            for (;;) {
                // Whatever lies between children, normally line breaks, is skipped. The search
                // stops at the element's own end tag, so an empty container simply gets no
                // children.
                const std::size_t lt = findAscii(area, u'<', next, end);
                if (lt == npos)
                    break;
                auto child = std::make_unique<CoArchiveNode>();
                next = read(lt, end, depth + 1, *child);
                if (next == npos)
                    return npos;
                node.Children.push_back(std::move(child));
            }
        }
        return end + endTag.size();
    }

  private:
    // The end tag that closes the element, skipping elements of the same name nested inside it,
    // so that a root element may hold objects named like itself at any depth (a holiday file's
    // root holds the holiday rules). Only the writer's own tags count: "<name " opens. Opening
    // tags are looked for only up to the end tag in question, so the search covers the element's
    // own text once and never the rest of the file.
    static std::size_t matchingEnd(View area, View name, View endTag, std::size_t from)
    {
        constexpr std::size_t npos = View::npos;
        std::u16string open = u"<";
        open += name;
        // The blank keeps "<Item" from matching inside "<Items ", so only elements of exactly this
        // name are counted.
        open += u' ';
        std::size_t opensFrom = from; // opening tags before this point are counted
        std::size_t closeFrom = from;
        int nesting = 0;
        for (;;) {
            const std::size_t close = findTag(area, endTag, closeFrom, area.size());
            if (close == npos)
                return npos;
            // In an A that holds one A, the first end tag has one opening before it, so nesting
            // goes to 1 and back to 0 and the search moves on. The second end tag has no new
            // opening before it and is the one returned.
            for (std::size_t o = findTag(area, open, opensFrom, close); o != npos;
                 o = findTag(area, open, opensFrom, close)) {
                ++nesting;
                opensFrom = o + open.size();
            }
            opensFrom = std::max(opensFrom, close);
            if (nesting == 0)
                return close;
            --nesting;
            closeFrom = close + endTag.size();
        }
    }

    // Finds the key, then the next "=", then the text between the next two quotes. A missing piece
    // or a number outside 32 bits gives no value, which makes read refuse the element.
    static std::optional<std::int32_t> attribute(View attributes, View key)
    {
        constexpr std::size_t npos = View::npos;
        const std::size_t k = attributes.find(key);
        if (k == npos)
            return std::nullopt;
        const std::size_t eq = attributes.find(u'=', k + key.size());
        if (eq == npos)
            return std::nullopt;
        const std::size_t open = attributes.find(u'"', eq + 1);
        if (open == npos)
            return std::nullopt;
        const std::size_t close = attributes.find(u'"', open + 1);
        if (close == npos)
            return std::nullopt;
        return parseDecimal(attributes.substr(open + 1, close - open - 1));
    }

    // Only a view, so the text must outlive the reader. The nodes copy their names and data and do
    // not depend on it afterwards.
    View m_text;
};

// What follows the root element in a whole file: the closing of the file and nothing but blanks
// (a memory block adds its zero character). A file cut short or written on past its end is
// damaged, even where the root element itself still reads.
bool endsWhole(View rest)
{
    const auto blank = [](char16_t c) { return c == u'\r' || c == u'\n' || c == u' ' || c == u'\t'; };
    std::size_t at = 0;
    while (at < rest.size() && blank(rest[at]))
        ++at;
    if (rest.substr(at, kClosing.size()) != kClosing)
        return false;
    // Zero characters are accepted only after the closing, where a memory block puts its
    // terminator; before it they count as damage.
    for (at += kClosing.size(); at < rest.size(); ++at) {
        if (!blank(rest[at]) && rest[at] != 0)
            return false;
    }
    return true;
}

// Copies the bytes because a word inside an element may start at any address; names and payloads
// have no padding to align them.
std::uint32_t getWord(const std::uint8_t* p)
{
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// Reads one element from at most avail bytes; returns the bytes consumed, 0 when unreadable.
std::size_t readBinaryElement(const std::uint8_t* p, std::size_t avail, int depth, CoArchiveNode& node)
{
    // This covers the two IDs read next. The name and the size field have their own checks, since
    // their position depends on the length of the name.
    if (depth > kMaxDepth || avail < 12)
        return 0;
    node.DataID = std::int32_t(getWord(p));
    node.ItemID = std::int32_t(getWord(p + 4));
    if (node.DataID == 0)
        return 0;
    std::size_t at = 8;
    for (;;) {
        if (at + 2 > avail)
            return 0;
        const char16_t c = char16_t(p[at] | (p[at + 1] << 8));
        at += 2;
        if (c == 0)
            break;
        node.Name.push_back(c);
    }
    if (at + 4 > avail)
        return 0;
    const std::size_t size = getWord(p + at);
    at += 4;
    // at is no larger than avail here, so the subtraction cannot wrap, whereas at + size could
    // where size_t has 32 bits.
    if (size > avail - at)
        return 0;
    const std::uint8_t* payload = p + at;
    if (node.IsLeaf()) {
        // GetString hands out stored text together with its terminating zero, so a string without
        // a whole zero character in its payload is refused. Only even offsets count: 41 00 00 42
        // has two zero bytes side by side but no zero character.
        if (node.DataID == DID_STRING) {
            bool terminated = false;
            for (std::size_t i = 0; i + 1 < size && !terminated; i += 2)
                terminated = payload[i] == 0 && payload[i + 1] == 0;
            if (!terminated)
                return 0;
        }
        node.Data.assign(payload, payload + size);
    } else {
        std::size_t consumed = 0;
        // Each child may use only what is left of the payload, so consumed ends exactly on size or
        // the read fails. A readable child takes at least 14 bytes, so the loop always moves
        // forward.
        while (consumed < size) {
            auto child = std::make_unique<CoArchiveNode>();
            const std::size_t n = readBinaryElement(payload + consumed, size - consumed, depth + 1, *child);
            if (n == 0)
                return 0;
            consumed += n;
            node.Children.push_back(std::move(child));
        }
    }
    return at + size;
}

} // namespace

// Text forms begin with the byte order mark FF FE, and the character after it tells them apart. A
// binary file starts with 0x80000000, stored as 00 00 00 80, so it cannot be confused with them.
// Anything else, even data under four bytes, counts as binary and is left to the header check to
// refuse.
Form recognise(const std::uint8_t* data, std::size_t size)
{
    if (size >= 4 && data[0] == 0xFF && data[1] == 0xFE) {
        if (data[2] == '"' && data[3] == 0)
            return Form::Format5;
        if (data[2] == '<' && data[3] == 0)
            return Form::Text;
    }
    return Form::Binary;
}

// Makes the header to be stored: words 0 to 3 and the file kind in word 4 are always set here,
// whatever the caller passed. Words 5 to 11 are the caller's, or zero without a caller's header.
ArchiveHeader fixedHeader(const ArchiveHeader* callerHeader, std::int32_t kind)
{
    ArchiveHeader h = callerHeader ? *callerHeader : ArchiveHeader{};
    for (int i = 0; i < 4; ++i)
        h.Words[i] = kArchiveHeaderFixed[i];
    h.Words[4] = std::uint32_t(kind);
    return h;
}

void writeText(std::u16string& out, const ArchiveHeader& header, const CoArchiveNode& root)
{
    out.clear();
    // With a root that is not to be written the output stays empty, without even a header.
    if (!root.IsWritten())
        return;
    out.push_back(char16_t(0xFEFF));
    out += kTextOpening;
    // The four fixed words are not stored in the text form; CheckArchiveHeader puts them back from
    // the constants. The other eight are written as 8 digits each with commas between them, 71
    // characters in all.
    for (int i = 4; i < 12; ++i) {
        if (i > 4)
            out.push_back(u',');
        appendHex(out, header.Words[i], 8);
    }
    out += kHeadClose;
    appendElementText(out, root);
    out += kClosing;
}

void writeBinary(std::vector<std::uint8_t>& out, const ArchiveHeader& header, const CoArchiveNode& root)
{
    out.clear();
    if (!root.IsWritten())
        return;
    // Sized once for the whole tree; putElementBinary writes through a plain pointer and does no
    // bounds checks.
    out.resize(kBinaryHeaderBytes + binarySize(root));
    std::memcpy(out.data(), header.Words, kBinaryHeaderBytes);
    putElementBinary(out.data() + kBinaryHeaderBytes, root);
}

std::unique_ptr<CoArchiveNode> readText(const std::uint8_t* data, std::size_t size)
{
    // The copy gives the characters proper alignment, which the caller's bytes need not have. An
    // odd last byte is dropped.
    std::u16string text(size / 2, u'\0');
    std::memcpy(text.data(), data, text.size() * 2);
    if (text.size() < kTextHeaderChars)
        return nullptr;
    TextReader reader(text);
    // The search starts behind the fixed-length header so that a tag of the opening is not taken
    // for the root element.
    const std::size_t lt = View(text).find(u'<', kTextHeaderChars);
    if (lt == View::npos)
        return nullptr;
    auto root = std::make_unique<CoArchiveNode>();
    const std::size_t after = reader.read(lt, text.size(), 0, *root);
    if (after == View::npos || !endsWhole(View(text).substr(after)))
        return nullptr;
    return root;
}

std::unique_ptr<CoArchiveNode> readBinary(const std::uint8_t* data, std::size_t size)
{
    if (size < kBinaryHeaderBytes)
        return nullptr;
    auto root = std::make_unique<CoArchiveNode>();
    if (readBinaryElement(data + kBinaryHeaderBytes, size - kBinaryHeaderBytes, 0, *root) == 0)
        return nullptr;
    return root;
}

} // namespace arcform

BOOL CheckArchiveHeader(const void* data, std::size_t size, std::int32_t expectedKind, ArchiveHeader* header,
                        DWORD* error)
{
    using namespace arcform;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    DWORD err = 0;
    ArchiveHeader h;
    // Null data goes the binary way and ends there as a bad header.
    const Form form = bytes ? recognise(bytes, size) : Form::Binary;
    if (form == Form::Format5) {
        if (error)
            *error = 0;
        return 0;
    }
    if (form == Form::Binary) {
        if (!bytes || size < kBinaryHeaderBytes) {
            err = ARCERR_BADHEADER;
        } else {
            for (int i = 0; i < 12; ++i)
                h.Words[i] = getWord(bytes + i * 4);
            if (h.Words[4] != std::uint32_t(expectedKind))
                err = ARCERR_FILEID;
            // This test comes after the one for the kind on purpose of precedence: when both fail,
            // the bad header replaces the wrong kind as the error.
            for (int i = 0; i < 4; ++i) {
                if (h.Words[i] != kArchiveHeaderFixed[i])
                    err = ARCERR_BADHEADER;
            }
        }
    } else if (size / 2 < kTextHeaderChars) {
        err = ARCERR_BADHEADER;
    } else {
        std::u16string text(kTextHeaderChars, u'\0');
        std::memcpy(text.data(), bytes, kTextHeaderChars * 2);
        const View t(text);
        // The 1 skips the byte order mark, so words is the index of the first header digit.
        const std::size_t words = 1 + kTextOpening.size();
        if (t.substr(1, kTextOpening.size()) != kTextOpening ||
            t.substr(words + kHeaderWordChars, kHeadClose.size()) != kHeadClose) {
            err = ARCERR_BADHEADER;
        } else {
            for (int i = 0; i < 4; ++i)
                h.Words[i] = kArchiveHeaderFixed[i];
            // Each word takes 9 characters with its comma, so word 5 starts 9 after word 4. Eight
            // digits cannot exceed 32 bits; a word that does not begin with a hex digit reads as
            // 0.
            for (int i = 4; i < 12; ++i)
                h.Words[i] = parseHex(t.substr(words + std::size_t(i - 4) * 9, 8)).value_or(0);
            if (h.Words[4] != std::uint32_t(expectedKind))
                err = ARCERR_FILEID;
        }
    }
    if (error)
        *error = err;
    if (err)
        return 0;
    // The caller's header is filled in only on success and keeps its old content after a failure.
    if (header)
        *header = h;
    return 1;
}

bool IsWholeArchiveData(const void* data, std::size_t size, ArchiveHeader* header, std::u16string* rootName)
{
    using namespace arcform;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    if (!bytes)
        return false;
    const Form form = recognise(bytes, size);
    // The header is checked against the kind it states itself.
    std::uint32_t kind = 0;
    if (form == Form::Text && size / 2 >= kTextHeaderChars) {
        std::u16string first(kHeaderWordChars, u'\0');
        // Takes the stated kind from the same place where CheckArchiveHeader reads word 4. With
        // data too short for its header, kind stays 0 and that check fails on the length.
        std::memcpy(first.data(), bytes + (1 + kTextOpening.size()) * 2, first.size() * 2);
        kind = parseHex(View(first).substr(0, 8)).value_or(0);
    } else if (form == Form::Binary && size >= kBinaryHeaderBytes) {
        // Word 4 of the header lies at byte 4 * 4 = 16.
        kind = getWord(bytes + 16);
    }
    DWORD error = 0;
    ArchiveHeader h;
    if (!CheckArchiveHeader(bytes, size, std::int32_t(kind), &h, &error))
        return false;
    // Only the text and binary forms get here, because the header check has already turned the
    // format-5 form away.
    const auto root = form == Form::Text ? readText(bytes, size) : readBinary(bytes, size);
    if (!root)
        return false;
    if (header)
        *header = h;
    if (rootName)
        *rootName = root->Name;
    return true;
}
