/*
 * Turns plot text into a single shape made of straight lines. Import loads the file and hands its
 * bytes to ImportText, which cuts them into tokens at spaces and semicolons and passes each to
 * ParseCommand. That reads coordinate pairs and calls PenUp or PenDown, which share the pen
 * position and draw into the shape under construction. The shape pointer is set only while
 * ImportText runs, so the parsing methods must not be called outside it. Once the tokens are used
 * up, the path is ended, then the shape is measured, rotated and positioned.
 */
#include "formats/plt/NuboObjectImporterPlt.h"

#include "core/DocumentUnits.h"
#include "core/FilePath.h"
#include "document/NuboObjectShape.h"
#include "geometry/path/NuboPathList.h"
#include "geometry/path/NuboSubPath.h"

#include <cctype>
#include <charconv>
#include <climits>

namespace {

// Plot files are read in plotter units of 1/1016 inch.
constexpr double kPlotterUnitsPerInch = 1016.0;

// Line breaks do not split tokens, so they remain inside them and are skipped through this test.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Digits and minus signs, white space between them skipped; any other character ends the number.
// False when nothing was collected or the value does not fit an int.
bool ParseNumber(const std::string& text, size_t& pos, long long& value)
{
    while (pos < text.size() && IsSpace(text[pos]))
        ++pos;
    std::string digits;
    while (pos < text.size()) {
        const char c = text[pos];
        if ((c >= '0' && c <= '9') || c == '-') {
            digits.push_back(c);
            // Longer than any int: the rest is read only to be dropped.
            if (digits.size() > 12)
                return false;
        } else if (!IsSpace(c)) {
            break;
        }
        ++pos;
    }
    if (digits.empty())
        return false;
    long long parsed = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
    // The end test rejects a minus sign in the wrong place: for "1-2" the conversion stops after
    // the 1. On failure value is left untouched, though pos may have moved.
    if (result.ec != std::errc() || result.ptr != digits.data() + digits.size() || parsed > INT_MAX ||
        parsed < INT_MIN)
        return false;
    value = parsed;
    return true;
}

double ToUnits(long long value)
{
    // Whole document units, as (value / 1016 × 96 + 0.5) truncated.
    return static_cast<double>(static_cast<long long>(value / kPlotterUnitsPerInch * kUnitsPerInch + 0.5));
}

} // namespace

CZR_NuboObjectImporterPlt::CZR_NuboObjectImporterPlt() = default;
CZR_NuboObjectImporterPlt::~CZR_NuboObjectImporterPlt() = default;

// Draws nothing itself. Clearing the count makes the next PenDown start a new sub-path here; of
// several pen-up moves in a row, the last one sets the start.
void CZR_NuboObjectImporterPlt::PenUp(long long x, long long y)
{
    m_penX = ToUnits(x);
    m_penY = ToUnits(y);
    m_drawCount = 0;
}

void CZR_NuboObjectImporterPlt::PenDown(long long x, long long y)
{
    CZR_NuboPathList& list = m_shape->OwnPathList();
    // Only the first line of a run begins a sub-path, at the position the pen was left in.
    if (m_drawCount == 0)
        list.BeginSubPath(m_penX, m_penY, CZR_NuboPathList::kEndCloseIfEndsMeet);
    list.LineTo(ToUnits(x), ToUnits(y));
    m_penX = ToUnits(x);
    m_penY = ToUnits(y);
    ++m_drawCount;
    // Unlike m_drawCount, this runs on across pen-up moves, so ImportText can tell whether
    // anything was drawn.
    ++m_lineCount;
}

bool CZR_NuboObjectImporterPlt::ParseCommand(const std::string& token, const std::string* next)
{
    size_t pos = 0;
    while (pos < token.size() && IsSpace(token[pos]))
        ++pos;
    // Two characters are needed for the look at token[pos + 1]; empty tokens between separators
    // end here too.
    if (token.size() - pos < 2)
        return false;
    bool down = false;
    if (token[pos] == 'P' && (token[pos + 1] == 'U' || token[pos + 1] == 'D')) {
        down = token[pos + 1] == 'D';
        // The short form, such as "D10,20", needs a digit right after the letter, so other
        // commands starting with U or D are not taken for moves.
        pos += 2;
    } else if ((token[pos] == 'U' || token[pos] == 'D') && std::isdigit(static_cast<unsigned char>(token[pos + 1]))) {
        down = token[pos] == 'D';
        pos += 1;
    } else {
        return false;
    }
    // Every pair of the command is a move (HP-GL/2); a malformed pair ends the command.
    bool usedNext = false;
    // "PD10,0,10,10" draws to (10,0), finds a comma, then draws to (10,10) and stops at the end of
    // the token.
    for (bool first = true;; first = false) {
        long long x = 0;
        long long y = 0;
        if (!ParseNumber(token, pos, x))
            break;
        if (pos >= token.size()) {
            // "PD10 20": the y of the first pair is the next token.
            size_t nextPos = 0;
            if (!first || !next || !ParseNumber(*next, nextPos, y))
                break;
            usedNext = true;
            down ? PenDown(x, y) : PenUp(x, y);
            break;
        }
        if (token[pos] != ',')
            break;
        ++pos;
        if (!ParseNumber(token, pos, y))
            break;
        down ? PenDown(x, y) : PenUp(x, y);
        if (pos >= token.size() || token[pos] != ',')
            break;
        ++pos;
    }
    return usedNext;
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectImporterPlt::ImportText(const std::string& text)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    m_shape = shape.get();
    m_penX = m_penY = 0;
    m_drawCount = 0;
    m_lineCount = 0;
    std::vector<std::string> tokens;
    std::string current;
    for (char c : text) {
        if (c == ' ' || c == ';') {
            tokens.push_back(std::move(current));
            // A moved-from string has no specified content, so it is cleared before reuse.
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    // The last command need not be followed by a separator.
    tokens.push_back(std::move(current));
    // The extra step skips a token already used as a y, so it is not parsed as a command.
    for (size_t i = 0; i < tokens.size(); ++i)
        if (ParseCommand(tokens[i], i + 1 < tokens.size() ? &tokens[i + 1] : nullptr))
            ++i;
    CZR_NuboPathList& list = shape->OwnPathList();
    // No later move follows the last run, so it is ended here, before the bounds are taken from
    // the path.
    if (list.CurrentSubPath())
        list.EndSubPath(CZR_NuboPathList::kEndCloseIfEndsMeet);
    // The local unique_ptr owns the shape; the member must not keep pointing at it after the
    // return.
    m_shape = nullptr;
    if (m_lineCount == 0)
        return nullptr;
    shape->CopyBoundsFromPath();
    shape->RotateAbout(90.0, 90.0, kMatrixCommit);
    shape->SetPosition(0.0, 0.0);
    return shape;
}

std::unique_ptr<CZR_NuboObject> CZR_NuboObjectImporterPlt::Import(const FilePath& path, uint32_t flags)
{
    m_flags = flags;
    if (path.IsEmpty())
        return nullptr;
    size_t size = 0;
    std::unique_ptr<uint8_t[]> bytes = path.ReadAllBytes(size);
    if (!bytes)
        return nullptr;
    // The size is passed explicitly, so a zero byte in the file does not cut the text short.
    return ImportText(std::string(reinterpret_cast<const char*>(bytes.get()), size));
}
