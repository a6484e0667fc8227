// XML resources: a safe libxml2 read into XmlNode trees, style names and key names.

#include "platform/window/ResourceXml.h"

#include "platform/window/WindowConstants.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <charconv>
#include <cstring>

namespace winsys {

namespace {

// Turns a block of XML bytes into a tree of XmlNode values that outlives the libxml2 document, and
// turns attribute text into numbers, style bits and key codes. ParseXml checks the size, lets
// libxml2 parse, and has Convert copy elements and attributes recursively before the document is
// freed. FindResourceElement then picks an element out of that tree by name and id. The text
// parsers share Trim and ParseIntText, and the style and key parsers also search the two constant
// tables below. Failures come back as false or null, and nothing here keeps state between calls.
constexpr int kMaxDepth = 64;

// One table row: the constant's spelling as it appears in resource text, and its value widened or
// converted to DWORD so that style bits and key codes can share one row type.
struct Named {
    const char* name;
    DWORD value;
};

// The # operator takes the argument as spelled, before macro expansion, so the row keeps the text
// "WS_CHILD" even where WS_CHILD is itself a macro. Name and value come from one token and cannot
// drift apart.
#define NUBO_NAMED(x)                                                                                                  \
    Named                                                                                                              \
    {                                                                                                                  \
#x, static_cast < DWORD>(x)                                                                                    \
    }
// Searched from the top by ParseStyleText with an exact, case-sensitive comparison. Several names
// may stand for the same bits, because the meaning of a style depends on the window class; this
// does no harm, since the lookup goes from name to value and not back. Names whose value is zero,
// such as WS_OVERLAPPED, are still worth a row: they add no bits but keep the text from being
// refused as unknown.
const Named kStyleNames[] = {
    NUBO_NAMED(WS_OVERLAPPED),
    NUBO_NAMED(WS_POPUP),
    NUBO_NAMED(WS_CHILD),
    NUBO_NAMED(WS_MINIMIZE),
    NUBO_NAMED(WS_VISIBLE),
    NUBO_NAMED(WS_DISABLED),
    NUBO_NAMED(WS_CLIPSIBLINGS),
    NUBO_NAMED(WS_CLIPCHILDREN),
    NUBO_NAMED(WS_MAXIMIZE),
    NUBO_NAMED(WS_CAPTION),
    NUBO_NAMED(WS_BORDER),
    NUBO_NAMED(WS_DLGFRAME),
    NUBO_NAMED(WS_VSCROLL),
    NUBO_NAMED(WS_HSCROLL),
    NUBO_NAMED(WS_SYSMENU),
    NUBO_NAMED(WS_THICKFRAME),
    NUBO_NAMED(WS_GROUP),
    NUBO_NAMED(WS_TABSTOP),
    NUBO_NAMED(WS_MINIMIZEBOX),
    NUBO_NAMED(WS_MAXIMIZEBOX),
    NUBO_NAMED(WS_SIZEBOX),
    NUBO_NAMED(WS_OVERLAPPEDWINDOW),
    NUBO_NAMED(WS_POPUPWINDOW),
    NUBO_NAMED(WS_CHILDWINDOW),
    NUBO_NAMED(WS_EX_DLGMODALFRAME),
    NUBO_NAMED(WS_EX_NOPARENTNOTIFY),
    NUBO_NAMED(WS_EX_TOPMOST),
    NUBO_NAMED(WS_EX_ACCEPTFILES),
    NUBO_NAMED(WS_EX_TRANSPARENT),
    NUBO_NAMED(WS_EX_TOOLWINDOW),
    NUBO_NAMED(WS_EX_WINDOWEDGE),
    NUBO_NAMED(WS_EX_CLIENTEDGE),
    NUBO_NAMED(WS_EX_CONTEXTHELP),
    NUBO_NAMED(WS_EX_RIGHT),
    NUBO_NAMED(WS_EX_CONTROLPARENT),
    NUBO_NAMED(WS_EX_STATICEDGE),
    NUBO_NAMED(WS_EX_APPWINDOW),
    NUBO_NAMED(WS_EX_LAYERED),
    NUBO_NAMED(WS_EX_COMPOSITED),
    NUBO_NAMED(WS_EX_NOACTIVATE),
    NUBO_NAMED(DS_ABSALIGN),
    NUBO_NAMED(DS_SYSMODAL),
    NUBO_NAMED(DS_3DLOOK),
    NUBO_NAMED(DS_FIXEDSYS),
    NUBO_NAMED(DS_NOFAILCREATE),
    NUBO_NAMED(DS_LOCALEDIT),
    NUBO_NAMED(DS_SETFONT),
    NUBO_NAMED(DS_MODALFRAME),
    NUBO_NAMED(DS_NOIDLEMSG),
    NUBO_NAMED(DS_SETFOREGROUND),
    NUBO_NAMED(DS_CONTROL),
    NUBO_NAMED(DS_CENTER),
    NUBO_NAMED(DS_CENTERMOUSE),
    NUBO_NAMED(DS_CONTEXTHELP),
    NUBO_NAMED(DS_SHELLFONT),
    NUBO_NAMED(BS_PUSHBUTTON),
    NUBO_NAMED(BS_DEFPUSHBUTTON),
    NUBO_NAMED(BS_CHECKBOX),
    NUBO_NAMED(BS_AUTOCHECKBOX),
    NUBO_NAMED(BS_RADIOBUTTON),
    NUBO_NAMED(BS_3STATE),
    NUBO_NAMED(BS_AUTO3STATE),
    NUBO_NAMED(BS_GROUPBOX),
    NUBO_NAMED(BS_USERBUTTON),
    NUBO_NAMED(BS_AUTORADIOBUTTON),
    NUBO_NAMED(BS_PUSHBOX),
    NUBO_NAMED(BS_OWNERDRAW),
    NUBO_NAMED(BS_LEFTTEXT),
    NUBO_NAMED(BS_TEXT),
    NUBO_NAMED(BS_ICON),
    NUBO_NAMED(BS_BITMAP),
    NUBO_NAMED(BS_LEFT),
    NUBO_NAMED(BS_RIGHT),
    NUBO_NAMED(BS_CENTER),
    NUBO_NAMED(BS_TOP),
    NUBO_NAMED(BS_BOTTOM),
    NUBO_NAMED(BS_VCENTER),
    NUBO_NAMED(BS_PUSHLIKE),
    NUBO_NAMED(BS_MULTILINE),
    NUBO_NAMED(BS_NOTIFY),
    NUBO_NAMED(BS_FLAT),
    NUBO_NAMED(SS_LEFT),
    NUBO_NAMED(SS_CENTER),
    NUBO_NAMED(SS_RIGHT),
    NUBO_NAMED(SS_ICON),
    NUBO_NAMED(SS_BLACKRECT),
    NUBO_NAMED(SS_GRAYRECT),
    NUBO_NAMED(SS_WHITERECT),
    NUBO_NAMED(SS_BLACKFRAME),
    NUBO_NAMED(SS_GRAYFRAME),
    NUBO_NAMED(SS_WHITEFRAME),
    NUBO_NAMED(SS_SIMPLE),
    NUBO_NAMED(SS_LEFTNOWORDWRAP),
    NUBO_NAMED(SS_OWNERDRAW),
    NUBO_NAMED(SS_BITMAP),
    NUBO_NAMED(SS_ETCHEDHORZ),
    NUBO_NAMED(SS_ETCHEDVERT),
    NUBO_NAMED(SS_ETCHEDFRAME),
    NUBO_NAMED(SS_NOPREFIX),
    NUBO_NAMED(SS_NOTIFY),
    NUBO_NAMED(SS_CENTERIMAGE),
    NUBO_NAMED(SS_SUNKEN),
    NUBO_NAMED(SS_ENDELLIPSIS),
    NUBO_NAMED(SS_PATHELLIPSIS),
    NUBO_NAMED(SS_WORDELLIPSIS),
    NUBO_NAMED(ES_LEFT),
    NUBO_NAMED(ES_CENTER),
    NUBO_NAMED(ES_RIGHT),
    NUBO_NAMED(ES_MULTILINE),
    NUBO_NAMED(ES_UPPERCASE),
    NUBO_NAMED(ES_LOWERCASE),
    NUBO_NAMED(ES_PASSWORD),
    NUBO_NAMED(ES_AUTOVSCROLL),
    NUBO_NAMED(ES_AUTOHSCROLL),
    NUBO_NAMED(ES_NOHIDESEL),
    NUBO_NAMED(ES_READONLY),
    NUBO_NAMED(ES_WANTRETURN),
    NUBO_NAMED(ES_NUMBER),
    NUBO_NAMED(LBS_NOTIFY),
    NUBO_NAMED(LBS_SORT),
    NUBO_NAMED(LBS_NOREDRAW),
    NUBO_NAMED(LBS_MULTIPLESEL),
    NUBO_NAMED(LBS_OWNERDRAWFIXED),
    NUBO_NAMED(LBS_OWNERDRAWVARIABLE),
    NUBO_NAMED(LBS_HASSTRINGS),
    NUBO_NAMED(LBS_USETABSTOPS),
    NUBO_NAMED(LBS_NOINTEGRALHEIGHT),
    NUBO_NAMED(LBS_MULTICOLUMN),
    NUBO_NAMED(LBS_WANTKEYBOARDINPUT),
    NUBO_NAMED(LBS_EXTENDEDSEL),
    NUBO_NAMED(LBS_DISABLENOSCROLL),
    NUBO_NAMED(LBS_NOSEL),
    NUBO_NAMED(CBS_SIMPLE),
    NUBO_NAMED(CBS_DROPDOWN),
    NUBO_NAMED(CBS_DROPDOWNLIST),
    NUBO_NAMED(CBS_OWNERDRAWFIXED),
    NUBO_NAMED(CBS_OWNERDRAWVARIABLE),
    NUBO_NAMED(CBS_AUTOHSCROLL),
    NUBO_NAMED(CBS_SORT),
    NUBO_NAMED(CBS_HASSTRINGS),
    NUBO_NAMED(CBS_NOINTEGRALHEIGHT),
    NUBO_NAMED(CBS_DISABLENOSCROLL),
    NUBO_NAMED(SBS_HORZ),
    NUBO_NAMED(SBS_VERT),
    // Standard controls, the less common styles.
    NUBO_NAMED(SS_RIGHTJUST),
    NUBO_NAMED(SS_REALSIZEIMAGE),
    NUBO_NAMED(SS_EDITCONTROL),
    NUBO_NAMED(ES_OEMCONVERT),
    NUBO_NAMED(LBS_NODATA),
    NUBO_NAMED(LBS_STANDARD),
    NUBO_NAMED(CBS_OEMCONVERT),
    NUBO_NAMED(CBS_UPPERCASE),
    NUBO_NAMED(CBS_LOWERCASE),
    NUBO_NAMED(SBS_TOPALIGN),
    NUBO_NAMED(SBS_LEFTALIGN),
    NUBO_NAMED(SBS_BOTTOMALIGN),
    NUBO_NAMED(SBS_RIGHTALIGN),
    NUBO_NAMED(SBS_SIZEBOX),
    NUBO_NAMED(SBS_SIZEGRIP),
    // Common controls.
    NUBO_NAMED(CCS_TOP),
    NUBO_NAMED(CCS_NOMOVEY),
    NUBO_NAMED(CCS_BOTTOM),
    NUBO_NAMED(CCS_NORESIZE),
    NUBO_NAMED(CCS_NOPARENTALIGN),
    NUBO_NAMED(CCS_ADJUSTABLE),
    NUBO_NAMED(CCS_NODIVIDER),
    NUBO_NAMED(CCS_VERT),
    NUBO_NAMED(TBS_AUTOTICKS),
    NUBO_NAMED(TBS_VERT),
    NUBO_NAMED(TBS_HORZ),
    NUBO_NAMED(TBS_TOP),
    NUBO_NAMED(TBS_BOTTOM),
    NUBO_NAMED(TBS_LEFT),
    NUBO_NAMED(TBS_RIGHT),
    NUBO_NAMED(TBS_BOTH),
    NUBO_NAMED(TBS_NOTICKS),
    NUBO_NAMED(TBS_ENABLESELRANGE),
    NUBO_NAMED(TBS_FIXEDLENGTH),
    NUBO_NAMED(TBS_NOTHUMB),
    NUBO_NAMED(TBS_TOOLTIPS),
    NUBO_NAMED(TBS_REVERSED),
    NUBO_NAMED(TBS_DOWNISLEFT),
    NUBO_NAMED(UDS_WRAP),
    NUBO_NAMED(UDS_SETBUDDYINT),
    NUBO_NAMED(UDS_ALIGNRIGHT),
    NUBO_NAMED(UDS_ALIGNLEFT),
    NUBO_NAMED(UDS_AUTOBUDDY),
    NUBO_NAMED(UDS_ARROWKEYS),
    NUBO_NAMED(UDS_HORZ),
    NUBO_NAMED(UDS_NOTHOUSANDS),
    NUBO_NAMED(UDS_HOTTRACK),
    NUBO_NAMED(PBS_SMOOTH),
    NUBO_NAMED(PBS_VERTICAL),
    NUBO_NAMED(PBS_MARQUEE),
    NUBO_NAMED(PBS_SMOOTHREVERSE),
    NUBO_NAMED(TCS_TABS),
    NUBO_NAMED(TCS_SINGLELINE),
    NUBO_NAMED(TCS_BOTTOM),
    NUBO_NAMED(TCS_FLATBUTTONS),
    NUBO_NAMED(TCS_HOTTRACK),
    NUBO_NAMED(TCS_BUTTONS),
    NUBO_NAMED(TCS_MULTILINE),
    NUBO_NAMED(TCS_FIXEDWIDTH),
    NUBO_NAMED(TCS_FOCUSONBUTTONDOWN),
    NUBO_NAMED(TCS_OWNERDRAWFIXED),
    NUBO_NAMED(TCS_TOOLTIPS),
    NUBO_NAMED(TCS_FOCUSNEVER),
    NUBO_NAMED(TVS_HASBUTTONS),
    NUBO_NAMED(TVS_HASLINES),
    NUBO_NAMED(TVS_LINESATROOT),
    NUBO_NAMED(TVS_EDITLABELS),
    NUBO_NAMED(TVS_DISABLEDRAGDROP),
    NUBO_NAMED(TVS_SHOWSELALWAYS),
    NUBO_NAMED(TVS_RTLREADING),
    NUBO_NAMED(TVS_NOTOOLTIPS),
    NUBO_NAMED(TVS_CHECKBOXES),
    NUBO_NAMED(TVS_TRACKSELECT),
    NUBO_NAMED(TVS_SINGLEEXPAND),
    NUBO_NAMED(TVS_INFOTIP),
    NUBO_NAMED(TVS_FULLROWSELECT),
    NUBO_NAMED(TVS_NOSCROLL),
    NUBO_NAMED(TVS_NONEVENHEIGHT),
    NUBO_NAMED(TVS_NOHSCROLL),
    NUBO_NAMED(LVS_ICON),
    NUBO_NAMED(LVS_REPORT),
    NUBO_NAMED(LVS_SMALLICON),
    NUBO_NAMED(LVS_LIST),
    NUBO_NAMED(LVS_SINGLESEL),
    NUBO_NAMED(LVS_SHOWSELALWAYS),
    NUBO_NAMED(LVS_SORTASCENDING),
    NUBO_NAMED(LVS_SORTDESCENDING),
    NUBO_NAMED(LVS_SHAREIMAGELISTS),
    NUBO_NAMED(LVS_NOLABELWRAP),
    NUBO_NAMED(LVS_AUTOARRANGE),
    NUBO_NAMED(LVS_EDITLABELS),
    NUBO_NAMED(LVS_OWNERDATA),
    NUBO_NAMED(LVS_NOSCROLL),
    NUBO_NAMED(LVS_NOCOLUMNHEADER),
    NUBO_NAMED(LVS_NOSORTHEADER),
    NUBO_NAMED(TTS_ALWAYSTIP),
    NUBO_NAMED(TTS_NOPREFIX),
    NUBO_NAMED(TTS_NOANIMATE),
    NUBO_NAMED(TTS_NOFADE),
    NUBO_NAMED(TTS_BALLOON),
    NUBO_NAMED(TTS_CLOSE),
    NUBO_NAMED(SBARS_SIZEGRIP),
    NUBO_NAMED(SBARS_TOOLTIPS),
    NUBO_NAMED(TBSTYLE_TOOLTIPS),
    NUBO_NAMED(TBSTYLE_WRAPABLE),
    NUBO_NAMED(TBSTYLE_ALTDRAG),
    NUBO_NAMED(TBSTYLE_FLAT),
    NUBO_NAMED(TBSTYLE_LIST),
    NUBO_NAMED(TBSTYLE_CUSTOMERASE),
    NUBO_NAMED(TBSTYLE_REGISTERDROP),
    NUBO_NAMED(TBSTYLE_TRANSPARENT),
};

// Letters and digits have no rows, because ParseVirtualKeyText derives their codes from the
// character. Each name must begin with the three characters "VK_", since the lookup cuts off
// exactly three to accept the short form.
const Named kKeyNames[] = {
    NUBO_NAMED(VK_BACK),     NUBO_NAMED(VK_TAB),       NUBO_NAMED(VK_CLEAR),     NUBO_NAMED(VK_RETURN),
    NUBO_NAMED(VK_SHIFT),    NUBO_NAMED(VK_CONTROL),   NUBO_NAMED(VK_MENU),      NUBO_NAMED(VK_PAUSE),
    NUBO_NAMED(VK_CAPITAL),  NUBO_NAMED(VK_ESCAPE),    NUBO_NAMED(VK_SPACE),     NUBO_NAMED(VK_PRIOR),
    NUBO_NAMED(VK_NEXT),     NUBO_NAMED(VK_END),       NUBO_NAMED(VK_HOME),      NUBO_NAMED(VK_LEFT),
    NUBO_NAMED(VK_UP),       NUBO_NAMED(VK_RIGHT),     NUBO_NAMED(VK_DOWN),      NUBO_NAMED(VK_INSERT),
    NUBO_NAMED(VK_DELETE),   NUBO_NAMED(VK_HELP),      NUBO_NAMED(VK_MULTIPLY),  NUBO_NAMED(VK_ADD),
    NUBO_NAMED(VK_SUBTRACT), NUBO_NAMED(VK_DECIMAL),   NUBO_NAMED(VK_DIVIDE),    NUBO_NAMED(VK_F1),
    NUBO_NAMED(VK_F2),       NUBO_NAMED(VK_F3),        NUBO_NAMED(VK_F4),        NUBO_NAMED(VK_F5),
    NUBO_NAMED(VK_F6),       NUBO_NAMED(VK_F7),        NUBO_NAMED(VK_F8),        NUBO_NAMED(VK_F9),
    NUBO_NAMED(VK_F10),      NUBO_NAMED(VK_F11),       NUBO_NAMED(VK_F12),       NUBO_NAMED(VK_OEM_1),
    NUBO_NAMED(VK_OEM_PLUS), NUBO_NAMED(VK_OEM_COMMA), NUBO_NAMED(VK_OEM_MINUS), NUBO_NAMED(VK_OEM_PERIOD),
    NUBO_NAMED(VK_OEM_2),    NUBO_NAMED(VK_OEM_3),     NUBO_NAMED(VK_OEM_4),     NUBO_NAMED(VK_OEM_5),
    NUBO_NAMED(VK_OEM_6),    NUBO_NAMED(VK_OEM_7),
};
#undef NUBO_NAMED

// Strips blanks, tabs and line ends from both ends without copying. The result points into the
// caller's text, so it must not outlive it; text made up of blanks gives an empty view.
std::string_view Trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Copies one element and, through recursion, its descendants into out. Text, comments and CDATA
// are dropped, so a resource can carry its data in element names and attributes alone. On false,
// out holds whatever was copied up to that point and should be thrown away.
bool Convert(xmlNode* node, XmlNode& out, int depth)
{
    // The root comes in at depth 0, so depth 64 is still accepted and the 65th level below the
    // root is refused. The limit bounds the recursion here and the nesting of the finished tree,
    // which is also destroyed recursively.
    if (depth > kMaxDepth)
        return false;
    out.name = reinterpret_cast<const char*>(node->name);
    // The key is the attribute's local name, without a namespace prefix. If two attributes differ
    // by prefix alone, the later one overwrites the earlier.
    for (xmlAttr* a = node->properties; a; a = a->next) {
        // libxml2 keeps an attribute's value as a list of child nodes; this call joins them into
        // one newly allocated string, which has to go back through xmlFree. An attribute written
        // as a=\"\" may give null, and it is stored as an empty string, so it still counts as
        // present.
        xmlChar* value = xmlNodeListGetString(node->doc, a->children, 1);
        out.attributes[reinterpret_cast<const char*>(a->name)] = value ? reinterpret_cast<const char*>(value) : "";
        if (value)
            xmlFree(value);
    }
    for (xmlNode* c = node->children; c; c = c->next) {
        // The parser is not asked to substitute entities, so a general entity reference would show
        // up as a node of its own. Refusing it is better than skipping it, which would silently
        // lose content. Character references and the predefined ones such as &amp; are resolved by
        // the parser and do not arrive here.
        if (c->type == XML_ENTITY_REF_NODE)
            return false;
        if (c->type != XML_ELEMENT_NODE)
            continue;
        // The child is built in place and filled through back(). That reference stays good during
        // the recursion because the nested call adds to the child's own vector and not to this
        // one.
        out.children.emplace_back();
        if (!Convert(c, out.children.back(), depth + 1))
            return false;
    }
    return true;
}

} // namespace

// Null means the attribute is absent, which callers can tell from one that is present but empty.
// The pointer leads into the node's map, so it is good while the node lives and the entry is not
// removed. The key must not be null, because a std::string is built from it for the search.
const std::string* XmlNode::Attribute(const char* key) const
{
    auto it = attributes.find(key);
    return it == attributes.end() ? nullptr : &it->second;
}

// Pass an empty root: its attributes and children are added to, not cleared first. After a failure
// root may be partly filled. The error text is written on failure alone, and error may be null.
bool ParseXml(std::string_view bytes, XmlNode& root, std::string* error)
{
    // Returns false so that a failing path can store its reason and give its result in one
    // expression, both before the document exists and later through ok.
    auto fail = [error](const char* why) {
        if (error)
            *error = why;
        return false;
    };
    if (bytes.empty())
        return fail("empty resource");
    // This has to come before the parse: it bounds the work, and it guarantees that the size fits
    // the int that xmlReadMemory takes. The limit is 4 << 20, or 4194304 bytes, and a resource of
    // exactly that size is still accepted.
    if (bytes.size() > kMaxResourceBytes)
        return fail("resource too large");
    // The length is passed along, so the bytes need no terminating zero. The name is a label for
    // the document and no file of that name is opened. The two message flags keep libxml2 from
    // printing its own diagnostics, and the caller gets the short text from fail instead.
    xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "resource.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc)
        return fail("not well-formed XML");
    bool ok = true;
    // Checked before the tree is walked, so a document with a DOCTYPE fails even if its elements
    // would convert. From here on the function must not return early, because doc still has to be
    // freed.
    if (doc->intSubset || doc->extSubset) {
        ok = fail("document type declarations are not accepted");
    } else {
        xmlNode* element = xmlDocGetRootElement(doc);
        if (!element)
            ok = fail("no root element");
        else if (!Convert(element, root, 0))
            ok = fail("entity references or nesting too deep");
    }
    // Convert has copied names and values into std::string by now, so nothing in root points into
    // the document.
    xmlFreeDoc(doc);
    return ok;
}

// The result points into root's tree and is null when nothing fits. If several children carry the
// same id, the first in document order wins.
const XmlNode* FindResourceElement(const XmlNode& root, const char* element, unsigned id)
{
    // Used for a root that is itself the wanted element. Without an id it matches whatever id was
    // asked for, as a file holding a single resource need not repeat its number.
    auto matches = [&](const XmlNode& n) {
        if (n.name != element)
            return false;
        const std::string* idText = n.Attribute("id");
        if (!idText)
            return true;
        long long v;
        // The comparison is made in long long so that a negative id cannot wrap into a match: "-1"
        // stays -1 and does not equal 4294967295. An id of "0x65" matches 101, as 6 * 16 + 5 =
        // 101.
        return ParseIntText(*idText, v) && v == static_cast<long long>(id);
    };
    if (root.name == element)
        return matches(root) ? &root : nullptr;
    if (root.name != "resources")
        return nullptr;
    for (const XmlNode& c : root.children) {
        if (c.name != element)
            continue;
        const std::string* idText = c.Attribute("id");
        long long v;
        // Inside a list the id is required. A child with no id, or with one that is not a number,
        // is passed over, since it could not be told from its neighbours.
        if (idText && ParseIntText(*idText, v) && v == static_cast<long long>(id))
            return &c;
    }
    return nullptr;
}

// Accepts an optional sign, then decimal digits or 0x and hex digits, with blanks around the whole
// but not inside it. value is written on success alone. "-0x10" gives -16, and "010" gives 10, as
// a leading zero does not mean octal.
bool ParseIntText(std::string_view text, long long& value)
{
    text = Trim(text);
    if (text.empty())
        return false;
    bool negative = false;
    if (text.front() == '-' || text.front() == '+') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // from_chars does not take a 0x prefix itself, so it is removed here. The size test leaves a
    // bare "0x" in base 10, where parsing stops at the x and the text is refused.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    unsigned long long v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, base);
    // Three ways to fail: no digits or an overflow of 64 bits, leftover characters such as the
    // "px" in "12px", and a magnitude above 32 bits. The last keeps the negation below free of
    // overflow. A second sign fails too, because an unsigned from_chars takes no minus and no
    // plus.
    if (ec != std::errc() || end != text.data() + text.size() || v > 0xFFFFFFFFull)
        return false;
    value = negative ? -static_cast<long long>(v) : static_cast<long long>(v);
    return true;
}

// Blank text is valid and means no bits. Otherwise the pieces are combined with OR: "WS_CHILD |
// WS_TABSTOP | 0x20" gives 0x40000000 | 0x00010000 | 0x20 = 0x40010020. On failure value keeps the
// bits gathered before the bad piece, so it should be used after true alone.
bool ParseStyleText(std::string_view text, DWORD& value, std::string* error)
{
    value = 0;
    text = Trim(text);
    if (text.empty())
        return true;
    while (true) {
        size_t bar = text.find('|');
        // With no bar left, find returns npos and substr takes the rest of the text. An empty
        // piece is an error, which also catches a leading, doubled or trailing bar: after
        // "WS_CHILD |" the remaining text is empty and the next round stops here.
        std::string_view token = Trim(text.substr(0, bar));
        if (token.empty()) {
            if (error)
                *error = "empty style name";
            return false;
        }
        long long number;
        bool found = false;
        if (ParseIntText(token, number)) {
            // The cast keeps the low 32 bits, so "-1" sets every bit.
            value |= static_cast<DWORD>(number);
            found = true;
        } else {
            for (const Named& n : kStyleNames) {
                if (token == n.name) {
                    value |= n.value;
                    found = true;
                    break;
                }
            }
        }
        if (!found) {
            if (error)
                *error = "unknown style name: " + std::string(token);
            return false;
        }
        if (bar == std::string_view::npos)
            return true;
        text.remove_prefix(bar + 1);
    }
}

// Tries a single character first, then the names, then a number. The order matters for one digit:
// "7" is the 7 key with code 0x37 (55), not code 7, which would have to be written "0x7". key is
// left alone on failure.
bool ParseVirtualKeyText(std::string_view text, WORD& key)
{
    text = Trim(text);
    if (text.size() == 1) {
        char c = text[0];
        // Lower-case letters are folded by hand, independent of the locale: 'a' is 97, and 97 - 32
        // = 65 is 'A'. The virtual-key codes of letters and digits equal their upper-case ASCII
        // codes, so the character can be stored directly.
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            key = static_cast<WORD>(c);
            return true;
        }
        return false;
    }
    for (const Named& n : kKeyNames) {
        std::string_view name(n.name);
        // Both "VK_DELETE" and "DELETE" match, in upper case alone.
        if (text == name || text == name.substr(3)) {
            key = static_cast<WORD>(n.value);
            return true;
        }
    }
    long long v;
    // Key codes fit one byte and zero is not a key, so 1 to 255 is accepted; "46" gives the code
    // of VK_DELETE.
    if (ParseIntText(text, v) && v > 0 && v < 256) {
        key = static_cast<WORD>(v);
        return true;
    }
    return false;
}

} // namespace winsys
