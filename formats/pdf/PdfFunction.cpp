// PDF functions for shadings.

#include "formats/pdf/PdfFunction.h"

#include "formats/pdf/PdfObjects.h"
#include "formats/pdf/PdfParser.h"

#include <algorithm>
#include <cmath>

using namespace PoDoFo;

namespace {

// Builds and evaluates the functions that turn a shading's parameter into colour components.
// Create picks a subclass by FunctionType and calls its Read, which takes Domain and Range through
// the base Read before any entries of its own; an object whose Read fails is dropped. Evaluate
// then works from the stored fields: a stitching function picks one of its sub-functions, remaps
// the input and passes it on, while an exponential one computes the outputs. Empty outputs mean
// that no value could be given.
PdfMemDocument* DocumentOf(CZR_PDFParser* parser)
{
    return parser ? parser->GetDocument() : nullptr;
}

double Clamp(double v, double low, double high)
{
    // A NaN fails both comparisons and comes back unchanged, so callers deal with it first.
    if (v < low)
        return low;
    if (v > high)
        return high;
    return v;
}

} // namespace

CZR_PDFParser_Function::~CZR_PDFParser_Function() = default;

std::unique_ptr<CZR_PDFParser_Function> CZR_PDFParser_Function::Create(PdfObject* dictionary, CZR_PDFParser* parser,
                                                                       int depth)
{
    dictionary = pdfread::Resolve(DocumentOf(parser), dictionary);
    // The tests run left to right, so CountFunction is asked only for a dictionary within the
    // depth limit. That limit also ends a stitching function that lists itself: with kMaxDepth 8,
    // depths 0 to 8 are built and depth 9 gives null.
    if (!dictionary || !dictionary->IsDictionary() || depth > kMaxDepth || (parser && !parser->CountFunction()))
        return nullptr;
    PdfObject* type = pdfread::ResolvedKey(DocumentOf(parser), dictionary, "FunctionType");
    if (!type || !pdfread::IsNumeric(*type))
        return nullptr;
    std::unique_ptr<CZR_PDFParser_Function> function;
    switch (static_cast<int>(pdfread::NumberOf(*type))) {
    case 0:
        function = std::make_unique<CZR_PDFParser_FunctionSampled>(parser);
        break;
    case 2:
        function = std::make_unique<CZR_PDFParser_FunctionExponential>(parser);
        break;
    case 3:
        function = std::make_unique<CZR_PDFParser_FunctionStitching>(parser);
        break;
    case 4:
        function = std::make_unique<CZR_PDFParser_FunctionPostscript>(parser);
        break;
    default:
        return nullptr;
    }
    if (!function->Read(dictionary, depth))
        return nullptr;
    return function;
}

bool CZR_PDFParser_Function::Read(PdfObject* dictionary, int)
{
    PdfMemDocument* document = DocumentOf(m_parser);
    std::vector<double> values;
    if (pdfread::NumbersOf(document, pdfread::ResolvedKey(document, dictionary, "Domain"), values)) {
        // Two numbers make a pair, so an odd last one is ignored. The count may exceed kMaxPairs
        // while just the first 16 pairs are stored, so code that indexes domain or range must test
        // against kMaxPairs as well.
        inputCount = values.size() / 2;
        for (size_t i = 0; i < inputCount && i < kMaxPairs; ++i) {
            domain[i][0] = values[2 * i];
            domain[i][1] = values[2 * i + 1];
        }
    }
    if (pdfread::NumbersOf(document, pdfread::ResolvedKey(document, dictionary, "Range"), values)) {
        outputCount = values.size() / 2;
        hasRange = true;
        for (size_t i = 0; i < outputCount && i < kMaxPairs; ++i) {
            range[i][0] = values[2 * i];
            range[i][1] = values[2 * i + 1];
        }
    }
    return true;
}

double CZR_PDFParser_Function::ClampToDomain(double t) const
{
    // A NaN would slip through Clamp, so a non-finite input is moved to the start of the domain.
    // Just the first pair is used, as the evaluated functions take one input.
    if (!std::isfinite(t))
        t = domain[0][0];
    return Clamp(t, domain[0][0], domain[0][1]);
}

void CZR_PDFParser_FunctionSampled::Evaluate(const double*, std::vector<double>& outputs) const
{
    // The samples are not read, so the function gives nothing.
    outputs.clear();
}

void CZR_PDFParser_FunctionPostscript::Evaluate(const double*, std::vector<double>& outputs) const
{
    outputs.clear();
}

bool CZR_PDFParser_FunctionExponential::Read(PdfObject* dictionary, int depth)
{
    if (!CZR_PDFParser_Function::Read(dictionary, depth))
        return false;
    PdfMemDocument* document = DocumentOf(m_parser);
    constexpr size_t kMaxValues = 32;
    std::vector<double> values;
    if (pdfread::NumbersOf(document, pdfread::ResolvedKey(document, dictionary, "C0"), values)) {
        // The cap of 32 bounds the work of each Evaluate, since outputCount follows C0 here and
        // replaces the count taken from Range.
        values.resize(std::min(values.size(), kMaxValues));
        c0 = values;
        outputCount = values.size();
    }
    if (pdfread::NumbersOf(document, pdfread::ResolvedKey(document, dictionary, "C1"), values)) {
        values.resize(std::min(values.size(), kMaxValues));
        c1 = values;
    }
    PdfObject* n = pdfread::ResolvedKey(document, dictionary, "N");
    if (n && pdfread::IsNumeric(*n))
        exponent = pdfread::NumberOf(*n);
    // Missing C0 and C1 take their defaults (0 and 1, one output).
    if (c0.empty() && c1.empty()) {
        c0 = {0.0};
        c1 = {1.0};
        outputCount = 1;
    }
    return true;
}

void CZR_PDFParser_FunctionExponential::Evaluate(const double* input, std::vector<double>& outputs) const
{
    outputs.clear();
    if (!input)
        return;
    const double x = ClampToDomain(*input);
    const double power = std::pow(x, exponent);
    for (size_t i = 0; i < outputCount; ++i) {
        const double from = i < c0.size() ? c0[i] : 0.0;
        const double to = i < c1.size() ? c1[i] : 1.0;
        // With C0 0.2, C1 0.8, N 2 and x 0.5, power is 0.25 and the value 0.2 + 0.25 * 0.6 = 0.35.
        // A zero x with a negative N gives an infinite power, and the test after this falls back
        // to the C0 value.
        double value = from + power * (to - from);
        if (!std::isfinite(value))
            value = from;
        if (hasRange && i < kMaxPairs)
            value = Clamp(value, range[i][0], range[i][1]);
        outputs.push_back(value);
    }
}

bool CZR_PDFParser_FunctionStitching::Read(PdfObject* dictionary, int depth)
{
    if (!CZR_PDFParser_Function::Read(dictionary, depth))
        return false;
    PdfMemDocument* document = DocumentOf(m_parser);
    PdfObject* list = pdfread::ResolvedKey(document, dictionary, "Functions");
    size_t count = 0;
    if (list && list->IsArray()) {
        count = list->GetArray().size();
        for (const PdfObject& item : list->GetArray()) {
            std::unique_ptr<CZR_PDFParser_Function> function;
            if (item.IsReference())
                function = Create(const_cast<PdfObject*>(&item), m_parser, depth + 1);
            // A slot is added even when the function is null, so that a function's index matches
            // its bounds, encode and scale entries.
            functions.push_back(std::move(function));
        }
    }
    bounds.assign(count + 1, 0.0);
    std::vector<double> values;
    if (PdfObject* entry = pdfread::ResolvedKey(document, dictionary, "Bounds")) {
        // k functions need k - 1 inner bounds. The test for count == 0 comes first because count -
        // 1 would wrap around.
        if (!pdfread::NumbersOf(document, entry, values) || count == 0 || values.size() != count - 1)
            return false;
        bounds.front() = domain[0][0];
        for (size_t i = 0; i < values.size(); ++i)
            bounds[i + 1] = values[i];
        bounds.back() = domain[0][1];
    }
    encode.assign(2 * count, 0.0);
    if (PdfObject* entry = pdfread::ResolvedKey(document, dictionary, "Encode")) {
        if (!pdfread::NumbersOf(document, entry, values) || values.size() != 2 * count)
            return false;
        encode = values;
    }
    scale.assign(count, 0.0);
    for (size_t i = 0; i < count; ++i) {
        const double span = bounds[i + 1] - bounds[i];
        // With Domain [0 1], Bounds [0.5] and Encode [0 1 1 0] the scales are 1 / 0.5 = 2 and -1 /
        // 0.5 = -2. A piece of zero width gets scale 0 instead of a division by zero.
        scale[i] = span != 0.0 ? (encode[2 * i + 1] - encode[2 * i]) / span : 0.0;
    }
    return true;
}

void CZR_PDFParser_FunctionStitching::Evaluate(const double* input, std::vector<double>& outputs) const
{
    outputs.clear();
    const size_t count = functions.size();
    if (!input || count == 0)
        return;
    const double x = ClampToDomain(*input);
    // The last function is the default, so an x at the domain's end finds one. An x equal to an
    // inner bound belongs to the piece that starts there.
    size_t i = count - 1;
    for (size_t j = 0; j + 1 < count; ++j) {
        if (x < bounds[j + 1]) {
            i = j;
            break;
        }
    }
    if (!functions[i])
        return;
    // Maps x from its piece onto the sub-function's Encode range: in the example of Read, x = 0.75
    // gives (0.75 - 0.5) * -2 + 1 = 0.5.
    const double t = (x - bounds[i]) * scale[i] + encode[2 * i];
    functions[i]->Evaluate(&t, outputs);
}
