// The SVG document reader: expat's events build the element tree through a table of start
// handlers, one per element name the reader knows; everything else is skipped with its contents.

#include "formats/svg/SvgDocument.h"
#include "formats/svg/SvgTreeBuilder.h"

#include "core/SlotPool.h"
#include "formats/svg/SvgCss.h"
#include "formats/svg/SvgDraw.h"
#include "formats/svg/SvgValues.h"
#include "platform/system/Descriptor.h"
#include "platform/system/FileSystem.h"
#include "platform/system/RegularFile.h"

// The billion-laughs limits are declared for builds with DTD support, which Debian's expat has.
#ifndef XML_DTD
#define XML_DTD 1
#endif
#include <expat.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace zrsvgparser {

// ---- Elements -------------------------------------------------------------------------------------

// An element leaves its slot to the shape made from it, so it must fit a record slot.
static_assert(sizeof(CZR_SvgElement) <= nubo::kRecordSlotBytes);

void* CZR_SvgElement::operator new(std::size_t size)
{
    return nubo::TakeRecord(size);
}

void CZR_SvgElement::operator delete(void* pointer, std::size_t size) noexcept
{
    nubo::GiveRecord(pointer, size);
}

CZR_SvgElement::CZR_SvgElement(CZR_SvgDocument* owner, int32_t elementKind)
    : document(owner), style(owner), kind(elementKind)
{
}

CZR_SvgElement::~CZR_SvgElement() = default;

void CZR_SvgElementTransform::Set(const double matrix[6])
{
    if (std::memcmp(matrix, kIdentity, sizeof kIdentity) == 0) {
        m_matrix.reset();
        return;
    }
    if (!m_matrix)
        m_matrix = std::make_unique<double[]>(6);
    std::copy(matrix, matrix + 6, m_matrix.get());
}

std::unique_ptr<CZR_SvgElement> CZR_SvgElement::Copy(CZR_SvgDocument* owner, CZR_SvgElement* newParent) const
{
    auto copy = std::make_unique<CZR_SvgElement>(owner, kind);
    copy->parent = newParent;
    copy->transform = transform;
    copy->style = style;
    copy->style.document = owner;
    copy->hasId = hasId;
    copy->hasClass = hasClass;
    copy->disabled = disabled;
    copy->conditionsHold = conditionsHold;
    copy->id = id;
    if (classAndStyle)
        copy->classAndStyle = std::make_unique<ClassAndStyle>(*classAndStyle);
    copy->tagRow = tagRow;
    copy->viewport = viewport;
    std::copy(lengths, lengths + 6, copy->lengths);
    copy->text = text;
    if (path)
        copy->path = path->Copy();
    if (gradient)
        copy->gradient = std::make_unique<CZR_SvgGradient>(*gradient);
    if (pattern) {
        copy->pattern = std::make_unique<CZR_SvgPatternData>();
        CZR_SvgPatternData& data = *copy->pattern;
        data.patternUnits = pattern->patternUnits;
        data.contentUnits = pattern->contentUnits;
        data.x = pattern->x;
        data.y = pattern->y;
        data.width = pattern->width;
        data.height = pattern->height;
        std::copy(pattern->matrix, pattern->matrix + 6, data.matrix);
        data.reference = pattern->reference;
        data.given = pattern->given;
        data.aspect = pattern->aspect;
        if (pattern->content)
            data.content = pattern->content->Copy(owner, copy.get());
    }
    copy->children.reserve(children.size());
    for (const auto& child : children)
        copy->children.push_back(child->Copy(owner, copy.get()));
    copy->m_count = m_count;
    copy->m_height = m_height;
    return copy;
}

size_t CZR_SvgElement::CountElements() const
{
    if (m_count == 0) {
        size_t count = 1;
        for (const auto& child : children)
            count += child->CountElements();
        if (pattern && pattern->content)
            count += pattern->content->CountElements();
        m_count = count;
    }
    return m_count;
}

size_t CZR_SvgElement::Height() const
{
    if (m_height == 0) {
        size_t height = 0;
        for (const auto& child : children)
            height = std::max(height, child->Height());
        if (pattern && pattern->content)
            height = std::max(height, pattern->content->Height());
        m_height = height + 1;
    }
    return m_height;
}

// ---- Id index -------------------------------------------------------------------------------------

SvgIdIndex::SvgIdIndex() : m_heads(PrimeNotBelow(100), kNone) {}

uint32_t SvgIdIndex::Hash(std::string_view id)
{
    uint32_t h = 0;
    for (char c : id)
        h = h * 31u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
    return h;
}

void SvgIdIndex::Rebuild(size_t minimum) const
{
    m_heads.assign(PrimeNotBelow(minimum), kNone);
    // Walked backwards, each chain ends up in the order of entry.
    for (size_t i = m_entries.size(); i-- > 0;) {
        uint32_t& head = m_heads[Hash(m_entries[i].id) % m_heads.size()];
        m_entries[i].next = head;
        head = static_cast<uint32_t>(i);
    }
}

uint32_t SvgIdIndex::FindEntry(std::string_view id, uint32_t hash) const
{
    for (uint32_t i = m_heads[hash % m_heads.size()]; i != kNone; i = m_entries[i].next)
        if (m_entries[i].id == id)
            return i;
    return kNone;
}

CZR_SvgElement* SvgIdIndex::Lookup(std::string_view id, uint32_t hash) const
{
    const uint32_t entry = FindEntry(id, hash);
    return entry == kNone ? nullptr : m_entries[entry].element;
}

void SvgIdIndex::TakePending() const
{
    if (m_pending.empty())
        return;
    // The table grows once for everything waiting (a bucket for every entry at most).
    const size_t wanted = m_entries.size() + m_pending.size();
    if (wanted > m_heads.size() && wanted < size_t(kNone)) {
        m_entries.reserve(wanted);
        Rebuild(wanted);
    }
    const std::string_view text(m_pendingText);
    for (const PendingId& pending : m_pending) {
        const std::string_view id = text.substr(pending.offset, pending.length);
        const uint32_t hash = Hash(id);
        if (FindEntry(id, hash) != kNone || m_entries.size() >= size_t(kNone) - 1)
            continue;
        uint32_t& head = m_heads[hash % m_heads.size()];
        // Appended at the chain's end, so the first entry of an id is found first.
        const uint32_t index = static_cast<uint32_t>(m_entries.size());
        m_entries.push_back(Entry{std::string(id), pending.element, kNone});
        if (head == kNone) {
            head = index;
        } else {
            uint32_t last = head;
            while (m_entries[last].next != kNone)
                last = m_entries[last].next;
            m_entries[last].next = index;
        }
    }
    m_pending.clear();
    m_pendingText.clear();
    if (m_entries.size() > m_heads.size())
        Rebuild(m_entries.size());
}

uint32_t SvgIdIndex::Add(const std::string& id, CZR_SvgElement* element)
{
    // Places and offsets are 32-bit. An id longer than that is not collected (no reading holds a
    // reference that long); ids waiting beyond that are taken in first.
    if (id.size() > UINT32_MAX)
        return UINT32_MAX;
    if (m_pendingText.size() + id.size() > UINT32_MAX || m_pending.size() >= UINT32_MAX)
        TakePending();
    m_pending.push_back(
        PendingId{element, static_cast<uint32_t>(m_pendingText.size()), static_cast<uint32_t>(id.size())});
    m_pendingText += id;
    return static_cast<uint32_t>(m_pending.size() - 1);
}

CZR_SvgElement* SvgIdIndex::Find(std::string_view id) const
{
    TakePending();
    return Lookup(id, Hash(id));
}

bool SvgIdIndex::Knows(std::string_view id) const
{
    TakePending();
    return FindEntry(id, Hash(id)) != kNone;
}

void SvgIdIndex::Forget(const std::string& id, const CZR_SvgElement* element, uint32_t place)
{
    // Still waiting to be taken in: taken in later, the id names nothing.
    if (place < m_pending.size() && m_pending[place].element == element) {
        m_pending[place].element = nullptr;
        return;
    }
    if (m_entries.empty())
        return;
    const uint32_t entry = FindEntry(id, Hash(id));
    if (entry != kNone && m_entries[entry].element == element)
        m_entries[entry].element = nullptr;
}

// ---- Building the tree from XML events ------------------------------------------------------------

const SvgTreeBuilder::Row SvgTreeBuilder::kRows[] = {
    {"a", &SvgTreeBuilder::StartTransparent, false},
    {"svg", &SvgTreeBuilder::StartSvg, false},
    {"g", &SvgTreeBuilder::StartGroup, false},
    {"path", &SvgTreeBuilder::StartPath, false},
    {"line", &SvgTreeBuilder::StartLine, false},
    {"rect", &SvgTreeBuilder::StartRect, false},
    {"circle", &SvgTreeBuilder::StartCircle, false},
    {"ellipse", &SvgTreeBuilder::StartEllipse, false},
    {"defs", &SvgTreeBuilder::StartDefs, false},
    {"use", &SvgTreeBuilder::StartUse, false},
    {"symbol", &SvgTreeBuilder::StartSymbol, false},
    {"polygon", &SvgTreeBuilder::StartPolygon, false},
    {"polyline", &SvgTreeBuilder::StartPolyline, false},
    {"text", &SvgTreeBuilder::StartText, true},
    {"image", &SvgTreeBuilder::StartImage, false},
    {"linearGradient", &SvgTreeBuilder::StartLinearGradient, false},
    {"radialGradient", &SvgTreeBuilder::StartRadialGradient, false},
    {"stop", &SvgTreeBuilder::StartStop, false},
    {"pattern", &SvgTreeBuilder::StartPattern, false},
    {"switch", &SvgTreeBuilder::StartSwitch, false},
    {"marker", &SvgTreeBuilder::StartMarker, false},
    {"clipPath", &SvgTreeBuilder::StartClipPath, false},
    {"mask", &SvgTreeBuilder::StartMask, false},
    {"style", &SvgTreeBuilder::StartStyle, false},
    // Any other element inside the drawing (its empty tag matches no name).
    {"", &SvgTreeBuilder::StartUnknown, false},
};

const char* SvgTagName(uint8_t row)
{
    return row > 0 && row <= std::size(SvgTreeBuilder::kRows) ? SvgTreeBuilder::kRows[row - 1].tag : nullptr;
}

bool SvgTreeBuilder::Create()
{
    m_parser = XML_ParserCreate(nullptr);
    if (!m_parser)
        return false;
    XML_SetUserData(m_parser, this);
    XML_SetElementHandler(m_parser, OnStart, OnEnd);
    XML_SetCharacterDataHandler(m_parser, OnCharacters);
    XML_SetCdataSectionHandler(m_parser, OnCdataStart, OnCdataEnd);
    // No external DTD or parameter entity is ever read, and with no external-entity handler an
    // external entity's reference is left out; entities declared in the document still expand.
    XML_SetParamEntityParsing(m_parser, XML_PARAM_ENTITY_PARSING_NEVER);
    XML_SetBillionLaughsAttackProtectionMaximumAmplification(m_parser, kMaxAmplification);
    XML_SetBillionLaughsAttackProtectionActivationThreshold(m_parser, kAmplificationThreshold);
    m_status = kSvgOk;
    return true;
}

int32_t SvgTreeBuilder::Feed(const char* data, size_t length)
{
    if (!m_parser)
        return m_status = kSvgNoParser;
    if (m_tooLarge)
        return m_status = kSvgTooLarge;
    if (XML_Parse(m_parser, data, static_cast<int>(length), XML_FALSE) == XML_STATUS_ERROR)
        return m_status = m_tooLarge ? kSvgTooLarge : kSvgParseError;
    // What the last element read held wrong (a reference to nothing, a value that does not parse)
    // is that element's: the reading goes on past wherever the block happened to end.
    return kSvgOk;
}

int32_t SvgTreeBuilder::Finish()
{
    if (!m_parser)
        return m_status = kSvgNoParser;
    if (m_tooLarge)
        m_status = kSvgTooLarge;
    else if (XML_Parse(m_parser, nullptr, 0, XML_TRUE) == XML_STATUS_ERROR)
        m_status = m_tooLarge ? kSvgTooLarge : kSvgParseError;
    XML_ParserFree(m_parser);
    m_parser = nullptr;
    TakeLaterGradientStops();
    TakeLaterReferences();
    return m_status;
}

void XMLCALL SvgTreeBuilder::OnStart(void* user, const XML_Char* name, const XML_Char** attributes)
{
    static_cast<SvgTreeBuilder*>(user)->StartQualified(name, attributes);
}

const std::string* SvgTreeBuilder::NamespaceOf(std::string_view prefix) const
{
    for (auto binding = m_namespaces.rbegin(); binding != m_namespaces.rend(); ++binding)
        if (binding->first == prefix)
            return &binding->second;
    return nullptr;
}

// Namespaces are resolved here rather than by the XML parser, which would refuse the many files
// that use xlink: without declaring it: svg:-prefixed SVG reads as SVG, elements of another
// vocabulary are passed over whatever their local name, and an attribute takes the prefix the
// reader knows its namespace by. A prefix nobody declared keeps its name, as before.
void SvgTreeBuilder::StartQualified(const char* name, const char** attributes)
{
    m_namespaceMarks.push_back(m_namespaces.size());
    bool prefixed = false;
    for (const char** a = attributes; a && a[0]; a += 2) {
        const std::string_view attribute(a[0]);
        if (attribute == "xmlns")
            m_namespaces.emplace_back("", a[1]);
        else if (attribute.substr(0, 6) == "xmlns:")
            m_namespaces.emplace_back(std::string(attribute.substr(6)), a[1]);
        else
            prefixed = prefixed || attribute.find(':') != std::string_view::npos;
    }
    std::string_view element(name);
    const size_t colon = element.find(':');
    const std::string* uri = NamespaceOf(colon == std::string_view::npos ? std::string_view() : element.substr(0, colon));
    if (uri && *uri != kSvgNamespace) {
        Start("", attributes); // skipped with all it holds
        return;
    }
    if (uri && colon != std::string_view::npos)
        element = element.substr(colon + 1);
    // The local name is the end of the name: still terminated where expat terminated it.
    const char* local = element.data();
    if (!prefixed) {
        Start(local, attributes);
        return;
    }
    std::vector<std::string> names;
    for (const char** a = attributes; a && a[0]; a += 2) {
        const std::string_view attribute(a[0]);
        const size_t at = attribute.find(':');
        const std::string* space = at == std::string_view::npos || attribute.substr(0, 6) == "xmlns:"
                                       ? nullptr
                                       : NamespaceOf(attribute.substr(0, at));
        const char* prefix = space ? ReaderPrefix(*space) : nullptr;
        names.push_back(prefix ? prefix + std::string(attribute.substr(at + 1)) : std::string(attribute));
    }
    std::vector<const char*> renamed;
    size_t i = 0;
    for (const char** a = attributes; a && a[0]; a += 2, ++i) {
        renamed.push_back(names[i].c_str());
        renamed.push_back(a[1]);
    }
    renamed.push_back(nullptr);
    Start(local, renamed.data());
}

void XMLCALL SvgTreeBuilder::OnEnd(void* user, const XML_Char*)
{
    auto* self = static_cast<SvgTreeBuilder*>(user);
    if (!self->m_namespaceMarks.empty()) {
        self->m_namespaces.resize(self->m_namespaceMarks.back());
        self->m_namespaceMarks.pop_back();
    }
    self->End();
}

void XMLCALL SvgTreeBuilder::OnCharacters(void* user, const XML_Char* text, int length)
{
    static_cast<SvgTreeBuilder*>(user)->Characters(text, length);
}

void XMLCALL SvgTreeBuilder::OnCdataStart(void* user)
{
    auto* self = static_cast<SvgTreeBuilder*>(user);
    if (self->m_lastStartedStyle) {
        self->m_cssMode = 1;
        self->m_cssTextA.clear();
    }
}

void XMLCALL SvgTreeBuilder::OnCdataEnd(void* user)
{
    auto* self = static_cast<SvgTreeBuilder*>(user);
    if (self->m_cssMode == 1) {
        self->BeforeStyleSheet(self->m_cssTextA);
        ParseGeneralRules(self->m_cssTextA, self->m_document.m_cssA);
        ParseCssRules(self->m_cssTextA, self->m_document.m_cssRules);
        CollectCssAttributeNames(self->m_document.m_cssRules, self->m_document.m_cssAttributeNames);
        self->m_cssMode = 0;
    }
}

void SvgTreeBuilder::Start(const char* name, const char** attributes)
{
    // The reading is to be done again: nothing more is built.
    if (m_document.EarlyDrawingSpoiled()) {
        ++m_skipDepth;
        if (m_parser)
            XML_StopParser(m_parser, XML_FALSE);
        return;
    }
    m_lastStartedStyle = (name[0] == 's' || name[0] == 'S') && EqualsNoCase(name, "style");
    if (m_skipDepth > 0) {
        ++m_skipDepth;
        return;
    }
    const Row* row = nullptr;
    for (const Row& candidate : kRows)
        if (std::strcmp(candidate.tag, name) == 0) {
            row = &candidate;
            break;
        }
    const State enclosing = m_states.empty() ? State{} : m_states.back();
    // Unknown elements, anything before the first svg element, and anything nested too deep are
    // skipped with all they hold.
    const bool beforeRoot = !enclosing.parent && (std::strcmp(name, "svg") != 0 || m_document.root);
    // An unknown element in the drawing keeps what it holds apart, for uses to draw; inside a text
    // (a tspan's characters belong to the text) or as an alternative of a switch it is skipped.
    if (!row && enclosing.parent && !enclosing.textElement && enclosing.parent->kind != kElementSwitch)
        row = &kRows[std::size(kRows) - 1];
    if (!row || beforeRoot || m_states.size() >= kMaxElementDepth) {
        m_skipDepth = 1;
        return;
    }
    m_states.push_back(State{enclosing.parent, enclosing.textElement, row,
                             ComputedOverflowShown(attributes, name, !enclosing.parent, enclosing.overflowShown)});
    m_created = nullptr;
    int32_t status = (this->*(row->start))(attributes);
    if (status == kSvgNothingCreated)
        status = kSvgOk;
    m_status = status;
    if (!m_created)
        return;
    if (!DrawnOnItsOwn(*m_created)) {
        MarkDrawnInOrder(*m_created);
        if (m_document.root && m_document.root->orderedBelow && m_document.EarlyDrawing())
            m_document.StopEarlyDrawing();
    }
    if (m_created->hasId)
        m_created->idPlace = m_document.m_index.Add(m_created->id, m_created);
    // What the element holds of its own, roughly: the tree of a hostile file is refused before
    // it fills the memory.
    uint64_t bytes = sizeof(CZR_SvgElement) + m_created->id.size() +
                     (m_created->classAndStyle ? m_created->classAndStyle->className.size() + m_created->classAndStyle->style.size() : 0) + m_created->text.size();
    if (m_created->classAndStyle)
        for (const auto& [name, value] : m_created->classAndStyle->attributes)
            bytes += name.size() + value.size();
    if (m_created->path)
        bytes += m_created->path->NumberCount() * sizeof(double) + m_created->path->OpCount();
    for (const auto& child : m_created->children)
        bytes += child->CountElements() * sizeof(CZR_SvgElement);
    m_document.m_treeBytes += bytes;
    if (++m_document.m_elementCount > kMaxElements || m_document.m_treeBytes > kMaxTreeBytes)
        StopTooLarge();
}

void SvgTreeBuilder::StopTooLarge()
{
    m_document.StopEarlyDrawing();
    m_tooLarge = true;
    m_status = kSvgTooLarge;
    if (m_parser)
        XML_StopParser(m_parser, XML_FALSE);
}

void SvgTreeBuilder::End()
{
    if (m_skipDepth > 0) {
        --m_skipDepth;
        return;
    }
    if (m_cssMode == 2) {
        BeforeStyleSheet(m_cssTextB);
        ParseClassRules(m_cssTextB, m_document.m_cssB);
        ParseCssRules(m_cssTextB, m_document.m_cssRules);
        CollectCssAttributeNames(m_document.m_cssRules, m_document.m_cssAttributeNames);
        m_cssMode = 0;
    }
    if (!m_states.empty())
        m_states.pop_back();
    m_status = kSvgOk;
    if (m_states.size() == 1 && m_document.m_early && !m_document.EarlyDrawingSpoiled())
        HandOverTopLevel();
}

void SvgTreeBuilder::HandOverTopLevel()
{
    CZR_SvgDocument& document = m_document;
    CZR_SvgElement* root = document.root.get();
    if (!root || m_states.back().parent != root || m_tooLarge)
        return;
    if (document.m_earlyState == CZR_SvgDocument::EarlyState::None) {
        // References that look further down the file are resolved when it ends, by id.
        if (!SvgRootDrawsChildrenApart(*root) || !m_laterGradients.empty())
            return;
        if (!document.m_early->Begin(*root)) {
            document.m_earlyState = CZR_SvgDocument::EarlyState::Stopped;
            return;
        }
        document.m_earlyState = CZR_SvgDocument::EarlyState::Drawing;
    }
    if (document.m_earlyState != CZR_SvgDocument::EarlyState::Drawing ||
        document.m_elementCount - m_handedElements < kEarlyRunElements)
        return;
    // The first hand-over, of everything read before the drawing began, goes in runs of its own
    // size; its path data lies on the heap. Later ones share an arena, which only one run can hold.
    const bool split = !m_pathArena;
    std::vector<std::unique_ptr<CZR_SvgElement>> run;
    size_t counted = 0;
    for (size_t i = m_handedChildren; i < root->children.size(); ++i) {
        run.push_back(std::move(root->children[i]));
        counted += run.back()->CountElements();
        if (split && counted >= kEarlyRunElements && i + 1 < root->children.size()) {
            document.m_early->Take(std::move(run), nullptr);
            run.clear();
            counted = 0;
        }
    }
    m_handedChildren = root->children.size();
    m_handedElements = document.m_elementCount;
    document.m_early->Take(std::move(run), std::move(m_pathArena));
}

void SvgTreeBuilder::BeforeStyleSheet(std::string_view text)
{
    if (m_document.EarlyDrawing() && text.find('{') != std::string_view::npos)
        m_document.StopEarlyDrawing();
}

void SvgTreeBuilder::Characters(const char* text, int length)
{
    if (m_cssMode == 1)
        AppendCharacters(m_cssTextA, text, length);
    else if (m_cssMode == 2)
        AppendCharacters(m_cssTextB, text, length);
    // Skipped elements push no state, so the characters of a tspan still reach its text.
    if (!m_states.empty() && m_states.back().row->receivesText && m_states.back().textElement)
        AppendCharacters(m_states.back().textElement->text, text, length);
}

CZR_SvgElement* SvgTreeBuilder::Create(int32_t kind)
{
    auto element = std::make_unique<CZR_SvgElement>(&m_document, kind);
    CZR_SvgElement* created = element.get();
    CZR_SvgElement* parent = m_states.back().parent;
    element->parent = parent;
    if (parent) {
        parent->children.push_back(std::move(element));
    } else {
        created->style.ApplyRootDefaults();
        m_document.root = std::move(element);
    }
    m_created = created;
    return created;
}

namespace {

// The size of the viewport an element's transform-origin percentages refer to: the nearest svg's
// (or used symbol's) viewBox, or its width and height in user units; 0 where neither says.
void OriginReference(const CZR_SvgElement& element, double& width, double& height)
{
    width = height = 0.0;
    const CZR_SvgElement* e = element.parent;
    while (e && e->kind != kElementSvg && (e->viewport.aspect & kAspectAlignMask) == 0)
        e = e->parent;
    if (!e)
        return;
    if ((e->viewport.aspect & kAspectAlignMask) != 0) {
        width = e->viewport.viewBox[2];
        height = e->viewport.viewBox[3];
        return;
    }
    if (e->viewport.width.unit == kUnitUser)
        width = e->viewport.width.value;
    if (e->viewport.height.unit == kUnitUser)
        height = e->viewport.height.value;
}

// CSS's forms: one or two lengths, percentages or keywords (left, center, right, top, bottom),
// in either order where the keywords say which is which, and a depth that is passed over.
bool ReadTransformOrigin(std::string_view text, const CZR_SvgElement& element, double& x, double& y)
{
    struct Part {
        double value = 50.0;
        bool percent = true;
        int axis = 0; // 0 either, 1 horizontal, 2 vertical
    };
    Part parts[3];
    int count = 0;
    size_t pos = 0;
    while (true) {
        while (pos < text.size() && (IsSvgSpace(text[pos]) || text[pos] == ','))
            ++pos;
        if (pos >= text.size())
            break;
        if (count == 3)
            return false;
        Part& part = parts[count++];
        static constexpr struct {
            std::string_view word;
            double value;
            int axis;
        } kKeywords[] = {{"left", 0, 1}, {"right", 100, 1}, {"top", 0, 2}, {"bottom", 100, 2}, {"center", 50, 0}};
        bool keyword = false;
        for (const auto& k : kKeywords)
            if (text.substr(pos, k.word.size()) == k.word) {
                part = Part{k.value, true, k.axis};
                pos += k.word.size();
                keyword = true;
                break;
            }
        if (keyword)
            continue;
        if (!ReadSvgNumber(text, pos, part.value) || !std::isfinite(part.value))
            return false;
        part.percent = pos < text.size() && text[pos] == '%';
        if (part.percent)
            ++pos;
        else if (text.substr(pos, 2) == "px")
            pos += 2;
    }
    if (count == 0)
        return false;
    // Two parts read horizontal then vertical unless a keyword puts them the other way round.
    Part horizontal = parts[0], vertical = count > 1 ? parts[1] : Part{};
    if (count == 1 && parts[0].axis == 2)
        std::swap(horizontal, vertical);
    if (count > 1 && (parts[0].axis == 2 || parts[1].axis == 1))
        std::swap(horizontal, vertical);
    if (horizontal.axis == 2 || vertical.axis == 1)
        return false;
    double width = 0.0, height = 0.0;
    if (horizontal.percent || vertical.percent)
        OriginReference(element, width, height);
    x = horizontal.percent ? horizontal.value / 100.0 * width : horizontal.value;
    y = vertical.percent ? vertical.value / 100.0 * height : vertical.value;
    return std::isfinite(x) && std::isfinite(y);
}

} // namespace

SvgTreeBuilder::Opened SvgTreeBuilder::Open(int32_t kind, bool parent, const char** attributes)
{
    Opened opened;
    opened.element = Create(kind);
    if (parent)
        BecomeParent(opened.element);
    CZR_SvgElement& element = *opened.element;
    // Only a switch chooses among its children by their conditions.
    if (element.parent && element.parent->kind == kElementSwitch)
        element.conditionsHold = ConditionsHold(attributes);
    if (const char* transform = FindAttribute(attributes, "transform")) {
        double matrix[6] = {1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
        // A transform that does not parse is no transform at all, as other readers take it; the
        // element itself is still read and drawn.
        opened.status = ParseSvgTransform(transform, matrix);
        if (opened.status != kSvgOk) {
            const double identity[6] = {1.0, 0.0, 0.0, 1.0, 0.0, 0.0};
            element.transform.Set(identity);
        } else {
            // transform-origin: the transform turns and scales about that point.
            double ox = 0.0, oy = 0.0;
            if (const char* origin = FindAttribute(attributes, "transform-origin");
                origin && ReadTransformOrigin(origin, element, ox, oy)) {
                matrix[4] += ox - (matrix[0] * ox + matrix[2] * oy);
                matrix[5] += oy - (matrix[1] * ox + matrix[3] * oy);
            }
            element.transform.Set(matrix);
        }
    }
    m_document.m_stylesRead = &element.style;
    opened.styleStatus = element.style.ReadAttributes(attributes);
    m_document.m_stylesRead = nullptr;
    if (!m_states.empty() && m_states.back().row)
        element.tagRow = static_cast<uint8_t>(m_states.back().row - kRows + 1);
    if (const char* style = FindAttribute(attributes, "style"); style && *style) {
        element.classAndStyle = std::make_unique<CZR_SvgElement::ClassAndStyle>();
        element.classAndStyle->style = style;
        if (std::strstr(style, "transform"))
            ApplyCssTransform(element, style);
    }
    if (const char* id = FindAttribute(attributes, "id")) {
        element.id = id;
        element.hasId = true;
    }
    if (const char* className = FindAttribute(attributes, "class")) {
        if (!element.classAndStyle)
            element.classAndStyle = std::make_unique<CZR_SvgElement::ClassAndStyle>();
        element.classAndStyle->className = className;
        element.hasClass = true;
    }
    // Attribute selectors of the style sheets read so far are matched later, on these.
    for (const std::string& name : m_document.CssAttributeNames())
        if (const char* value = FindAttribute(attributes, name.c_str())) {
            if (!element.classAndStyle)
                element.classAndStyle = std::make_unique<CZR_SvgElement::ClassAndStyle>();
            element.classAndStyle->attributes.emplace_back(name, value);
        }
    opened.read = true;
    return opened;
}

int32_t SvgTreeBuilder::StartTransparent(const char**)
{
    return kSvgNothingCreated;
}

int32_t SvgTreeBuilder::StartViewport(const char** attributes, int32_t kind)
{
    const Opened opened = Open(kind, true, attributes);
    if (!opened.read)
        return opened.status;
    ReadViewport(*opened.element, attributes);
    // overflow="inherit" takes what holds the viewport (a group that hides its overflow hides it).
    opened.element->viewport.overflowShown = m_states.back().overflowShown;
    return kSvgOk;
}

int32_t SvgTreeBuilder::StartStyled(const char** attributes, int32_t kind, bool parent)
{
    const Opened opened = Open(kind, parent, attributes);
    return opened.read ? opened.styleStatus : opened.status;
}

int32_t SvgTreeBuilder::StartSvg(const char** attributes)
{
    const bool root = !m_document.root;
    const int32_t status = StartViewport(attributes, kElementSvg);
    // Our own export writes its user unit on the root, since its px need not be the CSS px.
    if (root && m_document.root)
        if (const char* dpi = FindAttribute(attributes, "nubo:dpi")) {
            const std::string_view text(dpi);
            size_t pos = 0;
            double value = 0.0;
            if (ReadSvgNumber(text, pos, value) && pos == text.size() && value >= 1.0 && value <= 10000.0)
                m_document.ownResolution = value;
        }
    return status;
}

int32_t SvgTreeBuilder::StartSymbol(const char** attributes)
{
    return StartViewport(attributes, kElementSymbol);
}

int32_t SvgTreeBuilder::StartGroup(const char** attributes)
{
    return StartStyled(attributes, kElementGroup, true);
}

int32_t SvgTreeBuilder::StartSwitch(const char** attributes)
{
    return StartStyled(attributes, kElementSwitch, true);
}

int32_t SvgTreeBuilder::StartUnknown(const char**)
{
    // Not part of the tree: its content is found by id only. It stands where the element does, so
    // what it holds inherits from there.
    auto holder = std::make_unique<CZR_SvgElement>(&m_document, kElementDefs);
    holder->parent = m_states.back().parent;
    BecomeParent(holder.get());
    m_document.m_heldApart.push_back(std::move(holder));
    return kSvgNothingCreated;
}

int32_t SvgTreeBuilder::StartDefs(const char** attributes)
{
    return StartStyled(attributes, kElementDefs, true);
}

int32_t SvgTreeBuilder::StartStyle(const char** attributes)
{
    const char* type = FindAttribute(attributes, "type");
    if (!type || std::strcmp(type, "text/css") == 0) {
        m_cssMode = 2;
        m_cssTextB.clear();
        m_cssTextB.reserve(512);
    }
    return StartStyled(attributes, kElementStyle, true);
}

int32_t SvgTreeBuilder::StartPath(const char** attributes)
{
    const Opened opened = Open(kElementPath, false, attributes);
    const char* data = opened.read ? FindAttribute(attributes, "d") : nullptr;
    if (!data) {
        // Drawn as an empty path.
        opened.element->path = CZR_SvgPathBlock::Make(nullptr, 0, nullptr, 0);
        return opened.read ? kSvgParseError : opened.status;
    }
    CZR_SvgPathData& scratch = StartScratchPath();
    const int32_t status = ParseSvgPathData(data, scratch);
    opened.element->path = CZR_SvgPathBlock::Make(scratch, PathArena());
    return status;
}

CZR_SvgPathData& SvgTreeBuilder::StartScratchPath()
{
    std::vector<uint8_t> ops = std::move(m_scratchPath.ops);
    std::vector<double> numbers = std::move(m_scratchPath.numbers);
    ops.clear();
    numbers.clear();
    m_scratchPath = CZR_SvgPathData{};
    m_scratchPath.ops = std::move(ops);
    m_scratchPath.numbers = std::move(numbers);
    return m_scratchPath;
}

int32_t SvgTreeBuilder::StartPoints(const char** attributes, bool close)
{
    const Opened opened = Open(kElementPath, false, attributes);
    const char* points = opened.read ? FindAttribute(attributes, "points") : nullptr;
    if (!points) {
        // Drawn as an empty path.
        opened.element->path = CZR_SvgPathBlock::Make(nullptr, 0, nullptr, 0);
        return opened.read ? kSvgParseError : opened.status;
    }
    CZR_SvgPathData& scratch = StartScratchPath();
    const int32_t status = ParseSvgPoints(points, scratch, close);
    opened.element->path = CZR_SvgPathBlock::Make(scratch, PathArena());
    return status;
}

int32_t SvgTreeBuilder::StartPolygon(const char** attributes)
{
    return StartPoints(attributes, true);
}

int32_t SvgTreeBuilder::StartPolyline(const char** attributes)
{
    return StartPoints(attributes, false);
}

int32_t SvgTreeBuilder::StartLine(const char** attributes)
{
    const Opened opened = Open(kElementLine, false, attributes);
    if (!opened.read)
        return opened.status;
    CZR_SvgLength* l = opened.element->lengths;
    l[0] = ReadLength(attributes, "x1", "0", kOrientationHorizontal);
    l[1] = ReadLength(attributes, "y1", "0", kOrientationVertical);
    l[2] = ReadLength(attributes, "x2", "0", kOrientationHorizontal);
    l[3] = ReadLength(attributes, "y2", "0", kOrientationVertical);
    return opened.styleStatus;
}

int32_t SvgTreeBuilder::StartRect(const char** attributes)
{
    const Opened opened = Open(kElementRect, false, attributes);
    if (!opened.read)
        return opened.status;
    CZR_SvgLength* l = opened.element->lengths;
    l[0] = ReadCssLength(attributes, "x", "0", kOrientationHorizontal);
    l[1] = ReadCssLength(attributes, "y", "0", kOrientationVertical);
    l[2] = ReadCssLength(attributes, "width", "0", kOrientationHorizontal);
    l[3] = ReadCssLength(attributes, "height", "0", kOrientationVertical);
    l[4] = ReadCssLength(attributes, "rx", "0", kOrientationHorizontal);
    l[5] = ReadCssLength(attributes, "ry", "0", kOrientationVertical);
    const bool hasRx = HasCssLength(attributes, "rx");
    const bool hasRy = HasCssLength(attributes, "ry");
    // The missing radius is the other one as it measures: a percentage stays one of its own axis.
    if (hasRx && !hasRy)
        l[5] = l[4];
    else if (hasRy && !hasRx)
        l[4] = l[5];
    return opened.styleStatus;
}

// circle (one radius, kept as both) and ellipse: a negative radius is an error and draws nothing.
int32_t SvgTreeBuilder::StartRound(const char** attributes, int32_t kind)
{
    const Opened opened = Open(kind, false, attributes);
    if (!opened.read)
        return opened.status;
    CZR_SvgLength* l = opened.element->lengths;
    l[0] = ReadCssLength(attributes, "cx", "0", kOrientationHorizontal);
    l[1] = ReadCssLength(attributes, "cy", "0", kOrientationVertical);
    // A missing radius draws nothing; an ellipse with one radius takes it for both (auto).
    if (kind == kElementCircle) {
        l[2] = l[3] = ReadCssLength(attributes, "r", "0", kOrientationOther);
    } else {
        l[2] = ReadCssLength(attributes, "rx", "0", kOrientationHorizontal);
        l[3] = ReadCssLength(attributes, "ry", "0", kOrientationVertical);
        const bool hasRx = HasCssLength(attributes, "rx");
        const bool hasRy = HasCssLength(attributes, "ry");
        if (hasRx && !hasRy)
            l[3] = l[2];
        else if (hasRy && !hasRx)
            l[2] = l[3];
    }
    int32_t kindStatus = kSvgOk;
    for (int i = 2; i < 4; ++i)
        if (l[i].value < 0.0) {
            l[i].value = 0.0;
            kindStatus = kSvgParseError;
        }
    return opened.styleStatus != kSvgOk ? opened.styleStatus : kindStatus;
}

int32_t SvgTreeBuilder::StartCircle(const char** attributes)
{
    return StartRound(attributes, kElementCircle);
}

int32_t SvgTreeBuilder::StartEllipse(const char** attributes)
{
    return StartRound(attributes, kElementEllipse);
}

int32_t SvgTreeBuilder::StartUse(const char** attributes)
{
    const Opened opened = Open(kElementUse, false, attributes);
    if (!opened.read)
        return opened.status;
    CZR_SvgViewport& viewport = opened.element->viewport;
    viewport.width = ReadLength(attributes, "width", "100%", kOrientationHorizontal);
    viewport.height = ReadLength(attributes, "height", "100%", kOrientationVertical);
    viewport.x = ReadLength(attributes, "x", "0", kOrientationHorizontal);
    viewport.y = ReadLength(attributes, "y", "0", kOrientationVertical);
    if (const char* reference = FindHref(attributes))
        CopyReference(*opened.element, reference);
    return kSvgOk;
}

void SvgTreeBuilder::CopyReference(CZR_SvgElement& use, const char* reference)
{
    if (!*reference)
        return;
    // "#id" within this file, "file.svg#id" in another one beside it.
    const std::string_view text(reference);
    const size_t hash = text.find('#');
    if (hash == std::string_view::npos || hash + 1 == text.size())
        return;
    const std::string_view id = text.substr(hash + 1);
    CZR_SvgElement* target = nullptr;
    if (hash > 0) {
        target = m_document.FindInFile(text.substr(0, hash), id);
    } else {
        // A use that names itself would find its own twin in the forward-reference document.
        if (use.hasId && use.id == id)
            return;
        target = m_document.FindById(id);
        if (!target && m_document.LoadForwardReferences() == kSvgOk && m_document.m_forward)
            target = m_document.m_forward->FindById(id);
        // The forward-reference document is the whole file: what it has not read yet, it takes
        // up at the end.
        if (!target && m_document.m_isForward && !m_document.m_takingLater)
            m_document.m_laterUses.emplace_back(&use, std::string(id));
    }
    if (!target)
        return;
    // A use inside what it refers to would copy itself without end.
    size_t depth = 0;
    for (const CZR_SvgElement* up = &use; up; up = up->parent) {
        if (up == target)
            return;
        ++depth;
    }
    const size_t count = target->CountElements();
    if (depth + target->Height() > kMaxElementDepth || count > kMaxCopiedElements - m_document.m_copiedElements)
        return;
    m_document.m_copiedElements += count;
    std::unique_ptr<CZR_SvgElement> copy = target->Copy(&m_document, &use);
    if (copy->kind == kElementSymbol) {
        copy->viewport.width = use.viewport.width;
        copy->viewport.height = use.viewport.height;
        // Used, a symbol is a group: with a viewBox it fits the use's size, without one its
        // children are drawn at the use's position, unscaled.
        copy->kind = kElementGroup;
    }
    use.children.push_back(std::move(copy));
}

int32_t SvgTreeBuilder::StartText(const char** attributes)
{
    const Opened opened = Open(kElementText, false, attributes);
    m_states.back().textElement = opened.element;
    if (!opened.read)
        return opened.status;
    opened.element->lengths[0] = ReadLength(attributes, "x", "0", kOrientationHorizontal);
    opened.element->lengths[1] = ReadLength(attributes, "y", "0", kOrientationVertical);
    return kSvgOk;
}

int32_t SvgTreeBuilder::StartImage(const char** attributes)
{
    const Opened opened = Open(kElementImage, false, attributes);
    if (!opened.read)
        return opened.status;
    CZR_SvgLength* l = opened.element->lengths;
    l[0] = ReadCssLength(attributes, "x", "0", kOrientationHorizontal);
    l[1] = ReadCssLength(attributes, "y", "0", kOrientationVertical);
    l[2] = ReadCssLength(attributes, "width", "0", kOrientationHorizontal);
    l[3] = ReadCssLength(attributes, "height", "0", kOrientationVertical);
    if (const char* reference = FindHref(attributes))
        opened.element->text = reference;
    // A picture keeps its own proportions in its box unless the file says otherwise; an image
    // element's own default is "xMidYMid meet".
    opened.element->viewport.aspect = 6 | kAspectMeet;
    if (const char* aspect = FindAttribute(attributes, "preserveAspectRatio"))
        ReadAspect(aspect, opened.element->viewport.aspect);
    return kSvgOk;
}

// ---- Documents ------------------------------------------------------------------------------------

namespace {

// Reads a file descriptor (which is taken over and closed) through zlib's reader into builder.
int32_t ReadDescriptor(int fd, SvgTreeBuilder& builder)
{
    errno = 0;
    gzFile gz = gzdopen(fd, "rb");
    if (!gz) {
        const int error = errno;
        nubo::system::CloseFile(fd);
        return error == ENOENT ? kSvgNotFound : error == ENOMEM ? kSvgNoMemory : kSvgReadError;
    }
    if (!builder.Create()) {
        gzclose(gz);
        return kSvgNoMemory;
    }
    int32_t status = kSvgOk;
    uint64_t total = 0;
    char block[kBlockSize];
    for (;;) {
        if (gzeof(gz)) {
            status = builder.Finish();
            break;
        }
        const int got = gzread(gz, block, sizeof block);
        if (got < 0) {
            status = kSvgReadError;
            break;
        }
        if (got == 0) {
            status = builder.Finish();
            break;
        }
        total += static_cast<uint64_t>(got);
        if (total > kMaxInflatedBytes) {
            status = kSvgReadError;
            break;
        }
        status = builder.Feed(block, static_cast<size_t>(got));
        if (status != kSvgOk)
            break;
    }
    gzclose(gz);
    return status;
}

// A gzip-compressed file (an SVGZ, whatever its name) becomes its text, as the document's own
// file does through zlib's reader; at most limit bytes come out. False when it does not inflate.
bool InflateWhenCompressed(std::vector<uint8_t>& bytes, uint64_t limit)
{
    if (bytes.size() < 2 || bytes[0] != 0x1f || bytes[1] != 0x8b)
        return true;
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return false;
    std::vector<uint8_t> out;
    uint8_t block[kBlockSize];
    stream.next_in = bytes.data();
    stream.avail_in = static_cast<uInt>(std::min<size_t>(bytes.size(), UINT_MAX));
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = block;
        stream.avail_out = sizeof block;
        result = inflate(&stream, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END)
            break;
        out.insert(out.end(), block, block + (sizeof block - stream.avail_out));
        if (out.size() > limit) {
            result = Z_BUF_ERROR;
            break;
        }
        if (result == Z_OK && stream.avail_in == 0 && stream.avail_out != 0)
            result = Z_BUF_ERROR; // cut short
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END)
        return false;
    bytes = std::move(out);
    return true;
}

int32_t ReadBuffer(const char* buffer, size_t length, SvgTreeBuilder& builder)
{
    if (!builder.Create())
        return kSvgNoMemory;
    int32_t status = kSvgOk;
    size_t done = 0;
    do {
        const size_t block = std::min(length - done, kMaxMemoryBlock);
        status = builder.Feed(buffer + done, block);
        done += block;
    } while (done < length && status != kSvgParseError && status != kSvgTooLarge);
    if (status != kSvgParseError)
        status = builder.Finish();
    return status;
}

} // namespace

CZR_SvgDocument::CZR_SvgDocument() = default;

CZR_SvgDocument::~CZR_SvgDocument()
{
    // The tree goes before the forward-reference document its paints may point into.
    m_heldApart.clear();
    root.reset();
    m_forward.reset();
}

int32_t CZR_SvgDocument::ReadFile(FILE* file)
{
    if (!file)
        return m_status = kSvgNotFound;
    m_file = file;
    const int fd = nubo::system::DuplicateDescriptor(fileno(file));
    if (fd < 0)
        return m_status = (errno == ENOMEM || errno == EMFILE) ? kSvgNoMemory : kSvgReadError;
    SvgTreeBuilder builder(*this);
    return m_status = ReadDescriptor(fd, builder);
}

int32_t CZR_SvgDocument::ReadMemory(const char* buffer, size_t length)
{
    m_buffer = buffer;
    m_length = length;
    SvgTreeBuilder builder(*this);
    return m_status = ReadBuffer(buffer ? buffer : "", buffer ? length : 0, builder);
}

void CZR_SvgDocument::GetViewportSize(CZR_SvgLength& width, CZR_SvgLength& height) const
{
    if (!root) {
        width = CZR_SvgLength{0.0, kUnitUser, kOrientationHorizontal};
        height = CZR_SvgLength{0.0, kUnitUser, kOrientationVertical};
        return;
    }
    width = root->viewport.width;
    height = root->viewport.height;
}

void CZR_SvgDocument::StopEarlyDrawing()
{
    if (m_earlyState == EarlyState::Drawing) {
        // Set first: the drawer's stopping may look nothing up.
        m_earlyState = EarlyState::Spoiled;
        m_early->Abandon();
    } else if (m_earlyState == EarlyState::None) {
        m_earlyState = EarlyState::Stopped;
    }
}

bool CZR_SvgDocument::LookupsSafe() const
{
    // The index still names the shapes the early drawer let go: a lookup ends the early drawing
    // (what looks something up needs the file drawn in order), and the spoiled tree answers none.
    if (m_earlyState == EarlyState::Drawing)
        const_cast<CZR_SvgDocument*>(this)->StopEarlyDrawing();
    return m_earlyState != EarlyState::Spoiled;
}

CZR_SvgElement* CZR_SvgDocument::FindById(std::string_view id) const
{
    return LookupsSafe() ? m_index.Find(id) : nullptr;
}

bool CZR_SvgDocument::KnowsId(std::string_view id) const
{
    return LookupsSafe() && m_index.Knows(id);
}

CZR_SvgElement* CZR_SvgDocument::FindInFile(std::string_view file, std::string_view id)
{
    if (!LookupsSafe())
        return nullptr;
    // Files are found only by a relative name without a scheme and without a way up and out.
    const size_t colon = file.find(':');
    if (m_isExternal || m_isForward || folder.empty() || file.empty() || file.front() == '/' ||
        file.front() == '\\' || (colon != std::string_view::npos && file.find('/') > colon) ||
        file.find('\0') != std::string_view::npos)
        return nullptr;
    for (size_t start = 0; start <= file.size();) {
        size_t end = file.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = file.size();
        if (file.substr(start, end - start) == "..")
            return nullptr;
        start = end + 1;
    }
    const std::string name(file);
    auto found = m_external.find(name);
    if (found == m_external.end()) {
        // A file that names many others reads each once, and only so many.
        if (m_external.size() >= kMaxExternalFiles)
            return nullptr;
        ExternalFile& entry = m_external[name];
        nubo::system::RegularFileOptions options;
        options.maxBytes = kMaxExternalFileBytes;
        if (nubo::system::ReadRegularFile(folder + "/" + name, options, entry.bytes) != 0 ||
            !InflateWhenCompressed(entry.bytes, kMaxExternalFileBytes))
            return nullptr;
        entry.document = std::make_unique<CZR_SvgDocument>();
        entry.document->m_isExternal = true;
        const size_t slash = name.find_last_of('/');
        entry.document->folder = slash == std::string::npos ? folder : folder + "/" + name.substr(0, slash);
        const int32_t status = entry.document->ReadMemory(reinterpret_cast<const char*>(entry.bytes.data()),
                                                          entry.bytes.size());
        entry.document->DropSources();
        if (status != kSvgOk)
            entry.document.reset();
        found = m_external.find(name);
    }
    return found->second.document ? found->second.document->FindById(id) : nullptr;
}

void CZR_SvgDocument::ForgetId(const CZR_SvgElement& element)
{
    if (element.hasId)
        m_index.Forget(element.id, &element, element.idPlace);
}

void CZR_SvgDocument::NoteLaterReference(CZR_SvgStyleProperties& style, const char* property, std::string_view value)
{
    if (!m_isForward || m_takingLater || &style != m_stylesRead)
        return;
    DropLaterReference(style, property);
    m_laterReferences.push_back(LaterReference{&style, property, std::string(value)});
}

void CZR_SvgDocument::DropLaterReference(CZR_SvgStyleProperties& style, const char* property)
{
    // Taking the notes up parses their values again: the list stays as it is meanwhile.
    if (!m_isForward || m_takingLater || &style != m_stylesRead)
        return;
    // The element being read is the last one noted: its notes are at the end.
    for (auto it = m_laterReferences.rbegin(); it != m_laterReferences.rend() && it->style == &style; ++it)
        if (std::strcmp(it->property, property) == 0) {
            m_laterReferences.erase(std::next(it).base());
            return;
        }
}

// The forward-reference document's noted references, once the whole file is read: the
// properties first, so that the copies the uses then make carry them.
void SvgTreeBuilder::TakeLaterReferences()
{
    CZR_SvgDocument& document = m_document;
    if (!document.m_isForward)
        return;
    document.m_takingLater = true;
    const std::vector<CZR_SvgDocument::LaterReference> references = std::move(document.m_laterReferences);
    document.m_laterReferences.clear();
    for (const CZR_SvgDocument::LaterReference& later : references)
        later.style->ApplyProperty(later.property, later.value);
    // The last first: the element a use copies lies below it, and so do the uses it holds.
    for (auto later = document.m_laterUses.rbegin(); later != document.m_laterUses.rend(); ++later)
        if (later->first->children.empty())
            CopyReference(*later->first, ("#" + later->second).c_str());
    document.m_laterUses.clear();
    document.m_takingLater = false;
}

int32_t CZR_SvgDocument::LoadForwardReferences()
{
    if (m_forwardDone)
        return kSvgOk;
    if (m_isForward || (!m_file && !m_buffer) || !LookupsSafe())
        return kSvgNotFound;
    m_forwardDone = true;
    m_forward = std::make_unique<CZR_SvgDocument>();
    m_forward->m_isForward = true;
    SvgTreeBuilder builder(*m_forward);
    int32_t status = kSvgOk;
    if (m_file) {
        // The second descriptor shares the file position with the one being read: it is
        // remembered and put back afterwards.
        const int fd = fileno(m_file);
        const int64_t position = nubo::system::GetDescriptorPosition(fd);
        const int second = nubo::system::DuplicateDescriptor(fd);
        if (position < 0 || second < 0 || !nubo::system::SetDescriptorPosition(second, 0)) {
            if (second >= 0)
                nubo::system::CloseFile(second);
            return kSvgReadError;
        }
        status = ReadDescriptor(second, builder);
        nubo::system::SetDescriptorPosition(fd, position);
    } else {
        status = ReadBuffer(m_buffer, m_length, builder);
    }
    m_forward->m_status = status;
    return status;
}

} // namespace zrsvgparser
