/*
 * Stores and loads a tree of named nodes through one set of exchange calls, whose direction
 * follows the archive's state. BeginElement makes a child the current node and EndElement returns
 * to the one before, so the two are called in pairs, even when BeginElement answers 0. The value
 * calls work on children of the current node; while that is null, lookups find nothing and nothing
 * is written. A child is told apart by name, data id and item id, whose ITEMID_DELETED bit marks a
 * deleted one.
 */
#include "core/model/CoArchive.h"

#include "platform/system/File.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace {

// No pointer means item 1. A pointer to 0 is something else: when storing, it asks for a new
// number.
std::int32_t idOrOne(const std::int32_t* itemId)
{
    return itemId ? *itemId : 1;
}

std::int32_t withoutMark(std::int32_t itemId)
{
    return std::int32_t(std::uint32_t(itemId) & ~ITEMID_DELETED);
}

} // namespace

CoArchive::CoArchive() = default;

CoArchive::~CoArchive()
{
    reset();
}

BOOL CoArchive::IsStoring() const
{
    // Without a target both this and IsLoading answer 0, so the calls below that test !IsStoring()
    // then take the loading path.
    return m_target != Target::None && m_storing;
}

BOOL CoArchive::IsLoading() const
{
    return m_target != Target::None && !m_storing;
}

BOOL CoArchive::IsBinary() const
{
    return m_format == ARF_BINARY;
}

BOOL CoArchive::IsFormat2() const
{
    return m_format == ARF_FORMAT2;
}

BOOL CoArchive::IsText() const
{
    return m_format == ARF_TEXT;
}

BOOL CoArchive::IsFormat5() const
{
    return m_format == ARF_FORMAT5;
}

BOOL CoArchive::Reserved() const
{
    return 0;
}

CoArchiveNode* CoArchive::findChild(const char16_t* name, std::int32_t dataId, std::int32_t itemId) const
{
    // Item id 0 is a number still to be given, so it matches no node.
    if (!m_current || !name || itemId == 0)
        return nullptr;
    // The mark is taken off so that an element being stored as deleted finds the node that is
    // still there under its plain number.
    return m_current->FindChild(name, dataId, withoutMark(itemId));
}

void CoArchive::setItemID(CoArchiveNode& node, std::int32_t itemId)
{
    // node must be a child of m_current, whose lookup index is dropped because it may no longer
    // fit the changed number. An unchanged number keeps the index.
    if (node.ItemID != itemId) {
        node.ItemID = itemId;
        m_current->InvalidateIndex();
    }
}

std::int32_t CoArchive::newItemID(const char16_t* name, std::int32_t dataId) const
{
    // Only numbers up to 101 + the number of children can be taken, so a flag per number does.
    const std::size_t span = m_current->Children.size() + 1;
    std::vector<bool> used(span, false);
    const std::u16string_view wanted(name);
    for (const auto& child : m_current->Children) {
        // Marked nodes count as well, so the number of a deleted item is not given out again while
        // its node is in the list.
        const std::int32_t id = withoutMark(child->ItemID);
        if (child->DataID == dataId && id > 100 && std::size_t(id - 101) < span && child->Name == wanted)
            used[std::size_t(id - 101)] = true;
    }
    // Three children numbered 101, 102 and 104 give a span of 4 with flags 0, 1 and 3 set; k stops
    // at 2 and the answer is 103. With one flag more than there are children, one is always free.
    std::size_t k = 0;
    while (k < span && used[k])
        ++k;
    return std::int32_t(101 + k);
}

BOOL CoArchive::BeginElement(const char16_t* name, std::int32_t dataId, std::int32_t* itemId)
{
    std::int32_t id = idOrOne(itemId);
    if (!IsStoring()) {
        CoArchiveNode* found = findChild(name, dataId, id);
        m_stack.push_back(m_current);
        // A missing element makes the current node null, so whatever is looked up inside it is
        // missing too, until EndElement restores the parent from the stack.
        m_current = found;
        return found != nullptr;
    }
    if (!m_current || !name) {
        // Inside an element that could not be entered nothing is written either.
        m_stack.push_back(m_current);
        m_current = nullptr;
        return 0;
    }
    CoArchiveNode* node = findChild(name, dataId, id);
    if (!node) {
        if (id == 0) {
            // The new number goes back to the caller, who can then name this element again.
            id = newItemID(name, dataId);
            if (itemId)
                *itemId = id;
        }
        node = m_current->AppendChild(name, dataId, id);
    }
    // A node that was found was matched without the mark, so this is the step that puts the mark
    // on an element stored as deleted.
    setItemID(*node, id);
    // A damaged file may hold the element twice; none of them may come back once one is deleted.
    if (std::uint32_t(id) & ITEMID_DELETED) {
        // The loop relies on a node no longer being found by its plain number once its ItemID
        // carries the mark.
        while (CoArchiveNode* twin = findChild(name, dataId, id))
            setItemID(*twin, id);
    }
    m_stack.push_back(m_current);
    m_current = node;
    return 1;
}

BOOL CoArchive::EndElement()
{
    // A surplus call finds the stack empty and leaves the current node as it is.
    if (!m_stack.empty()) {
        m_current = m_stack.back();
        m_stack.pop_back();
    }
    return 1;
}

std::int32_t CoArchive::NextItemID(const char16_t* name, std::int32_t dataId, std::int32_t after)
{
    if (!m_current || !name)
        return 0;
    return m_current->NextItemID(name, dataId, after);
}

BOOL CoArchive::RemoveAll(const char16_t* name, std::int32_t dataId)
{
    if (!IsStoring())
        return 0;
    if (m_current && name) {
        // The nodes are marked, not erased, and keep their numbers beneath the mark. The index is
        // dropped once after the loop instead of once per node.
        for (const auto& child : m_current->Children) {
            if (child->DataID == dataId && child->Name == name)
                child->ItemID = std::int32_t(std::uint32_t(child->ItemID) | ITEMID_DELETED);
        }
        m_current->InvalidateIndex();
    }
    return 1;
}

BOOL CoArchive::ExchangeBytes(const char16_t* name, std::int32_t dataId, void* buffer, int size,
                              std::int32_t* itemId)
{
    std::int32_t id = idOrOne(itemId);
    if (size < 0 || (size > 0 && !buffer))
        return 0;
    if (!IsStoring()) {
        const CoArchiveNode* leaf = findChild(name, dataId, id);
        if (!leaf)
            return 0;
        // The shorter length counts: a leaf of 2 bytes read into a 4-byte value replaces the first
        // two and leaves the others, so the caller should set a default beforehand. A longer leaf
        // is cut to the buffer.
        const size_t n = std::min(size_t(size), leaf->Data.size());
        // With nothing to copy either pointer may be null, which memcpy does not allow even for a
        // length of 0.
        if (n)
            std::memcpy(buffer, leaf->Data.data(), n);
        return 1;
    }
    if (!m_current || !name)
        return 0;
    CoArchiveNode* leaf = findChild(name, dataId, id);
    if (!leaf) {
        // Deleting a value that is not there is already done and counts as success; no node is
        // made just to carry the mark.
        if (std::uint32_t(id) & ITEMID_DELETED)
            return 1;
        if (id == 0)
            id = newItemID(name, dataId);
        leaf = m_current->AppendChild(name, dataId, id);
    }
    setItemID(*leaf, id);
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    // Replaces the whole value, so a shorter one leaves no tail of the old.
    leaf->Data.assign(bytes, bytes + size);
    return 1;
}

// ExchangeInt, ExchangeLong and ExchangeDword share the data id and the four bytes, so what one
// stores another can load.
BOOL CoArchive::ExchangeInt(const char16_t* name, std::int32_t* value, std::int32_t* itemId)
{
    return ExchangeBytes(name, DID_INT, value, 4, itemId);
}

BOOL CoArchive::ExchangeLong(const char16_t* name, LONG* value, std::int32_t* itemId)
{
    return ExchangeBytes(name, DID_INT, value, 4, itemId);
}

BOOL CoArchive::ExchangeDword(const char16_t* name, DWORD* value, std::int32_t* itemId)
{
    return ExchangeBytes(name, DID_INT, value, 4, itemId);
}

BOOL CoArchive::ExchangeString(const char16_t* name, char16_t* text, int capacity, std::int32_t* itemId)
{
    if (!text || capacity <= 0)
        return 0;
    if (IsStoring()) {
        // The search ends at capacity if the text holds no zero, and the copy then gets one. "abc"
        // in a buffer of 10 is stored as 4 units, 8 bytes, without the rest of the buffer.
        const int length = int(std::find(text, text + capacity, u'\0') - text);
        std::vector<char16_t> copy(text, text + length);
        copy.push_back(0);
        return ExchangeBytes(name, DID_STRING, copy.data(), int(copy.size() * 2), itemId);
    }
    const BOOL found = ExchangeBytes(name, DID_STRING, text, capacity * 2, itemId);
    // A stored text that fills the buffer would have no end: with a capacity of 4, three
    // characters remain. This is written even if the value was not found.
    text[capacity - 1] = 0;
    return found;
}

// Four bytes as well, but under a data id of its own; since the lookup compares that id, a value
// is to be loaded with the call that stored it.
BOOL CoArchive::ExchangeHex(const char16_t* name, DWORD* value, std::int32_t* itemId)
{
    return ExchangeBytes(name, DID_HEX, value, 4, itemId);
}

BOOL CoArchive::ExchangeDate(const char16_t* name, PackedDate* value, std::int32_t* itemId)
{
    return ExchangeBytes(name, DID_DATE, value, 4, itemId);
}

BOOL CoArchive::ExchangeFont(const char16_t* name, plat::LogFont* font, std::int32_t* itemId)
{
    if (!font)
        return 0;
    // The fields are exchanged even if the element was not entered: with no current node each call
    // answers 0 and the numbers keep their values. EndElement is still due, as BeginElement has
    // pushed the parent.
    const BOOL entered = BeginElement(name, DID_FONT, itemId);
    ExchangeLong(u"Height", &font->lfHeight);
    ExchangeLong(u"Width", &font->lfWidth);
    ExchangeLong(u"Weight", &font->lfWeight);
    ExchangeLong(u"Escapement", &font->lfEscapement);
    ExchangeLong(u"Orientation", &font->lfOrientation);
    ExchangeByte(this, u"Italic", &font->lfItalic);
    ExchangeByte(this, u"Underline", &font->lfUnderline);
    ExchangeByte(this, u"StrikeOut", &font->lfStrikeOut);
    ExchangeByte(this, u"CharSet", &font->lfCharSet);
    ExchangeByte(this, u"OutPrecision", &font->lfOutPrecision);
    ExchangeByte(this, u"ClipPrecision", &font->lfClipPrecision);
    ExchangeByte(this, u"Quality", &font->lfQuality);
    ExchangeByte(this, u"PitchAndFamily", &font->lfPitchAndFamily);
    // A loaded face name leaves nothing of the previous one behind its end, so equal fonts compare equal.
    if (IsLoading() && GetDataSize(u"FaceName", DID_STRING, 1) > 0)
        std::fill(std::begin(font->lfFaceName), std::end(font->lfFaceName), u'\0');
    ExchangeString(u"FaceName", font->lfFaceName, plat::LF_FACESIZE);
    EndElement();
    return entered;
}

// The answer points into the node's own data, so it holds only until that value is stored again or
// the node goes. The direction of the archive plays no part.
const char16_t* CoArchive::GetString(const char16_t* name, std::int32_t* itemId)
{
    const CoArchiveNode* leaf = findChild(name, DID_STRING, idOrOne(itemId));
    if (!leaf)
        return nullptr;
    // Only a value that holds its terminating zero is handed out as a text.
    const auto* chars = reinterpret_cast<const char16_t*>(leaf->Data.data());
    // An odd last byte is left out. An empty leaf counts 0 units, so the search ends at once and
    // the answer is null.
    const size_t count = leaf->Data.size() / 2;
    if (std::find(chars, chars + count, u'\0') == chars + count)
        return nullptr;
    return chars;
}

BOOL CoArchive::PutString(const char16_t* name, const char16_t* text, std::int32_t* itemId)
{
    if (!text)
        text = u"";
    // The terminating zero is stored too, as GetString asks for it; a null or empty text becomes
    // one unit of 2 bytes.
    const size_t length = std::char_traits<char16_t>::length(text);
    return ExchangeBytes(name, DID_STRING, const_cast<char16_t*>(text), int((length + 1) * 2), itemId);
}

int CoArchive::GetDataSize(const char16_t* name, std::int32_t dataId, std::int32_t itemId)
{
    // A missing leaf and an empty one both answer 0, and so does item id 0.
    const CoArchiveNode* leaf = findChild(name, dataId, itemId);
    return leaf ? int(leaf->Data.size()) : 0;
}

BOOL CoArchive::ExchangeText(const char16_t* name, QString& text, int capacity, std::int32_t* itemId)
{
    if (capacity <= 0)
        return 0;
    // The zeros also end a loaded value that is shorter than the buffer and was stored without its
    // terminator.
    std::vector<char16_t> buffer(size_t(capacity), 0);
    if (IsStoring()) {
        // One unit is kept for the zero: a capacity of 10 stores at most 9 units of the text.
        const qsizetype n = std::min<qsizetype>(text.size(), capacity - 1);
        std::copy_n(reinterpret_cast<const char16_t*>(text.utf16()), n, buffer.begin());
        return ExchangeString(name, buffer.data(), capacity, itemId);
    }
    // If the value is missing, text keeps what it held.
    if (!ExchangeString(name, buffer.data(), capacity, itemId))
        return 0;
    text = QString::fromUtf16(buffer.data());
    return 1;
}

QString CoArchive::GetText(const char16_t* name, std::int32_t* itemId)
{
    const char16_t* text = GetString(name, itemId);
    // QString takes a copy, so the result outlives the node; a missing text gives a null QString.
    return text ? QString::fromUtf16(text) : QString();
}

BOOL ExchangeByte(CoArchive* archive, const char16_t* name, BYTE* value, std::int32_t* itemId)
{
    if (!archive || !value)
        return 0;
    // A byte is kept in the archive as a four-byte integer, so it passes through a wider variable.
    std::int32_t wide = *value;
    const BOOL result = archive->ExchangeInt(name, &wide, itemId);
    // Only a successful load changes the byte, and only the low 8 bits arrive: a stored 300 loads
    // as 44.
    if (archive->IsLoading() && result)
        *value = BYTE(wide & 0xFF);
    return result;
}
