#pragma once
// PDF functions as shadings evaluate them: exponential (type 2) and stitching (type 3) are
// evaluated; sampled (0) and PostScript calculator (4) functions are read for their Domain and
// Range and yield no outputs.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class CZR_PDFParser;

namespace PoDoFo {
class PdfObject;
} // namespace PoDoFo

class CZR_PDFParser_Function {
public:
    static constexpr size_t kMaxPairs = 16;
    // Stitching functions nest at most this deep.
    static constexpr int kMaxDepth = 8;

    explicit CZR_PDFParser_Function(CZR_PDFParser* parser) : m_parser(parser) {}
    CZR_PDFParser_Function(const CZR_PDFParser_Function&) = delete;
    CZR_PDFParser_Function& operator=(const CZR_PDFParser_Function&) = delete;
    virtual ~CZR_PDFParser_Function();

    virtual int32_t GetType() const = 0;
    virtual void Evaluate(const double* input, std::vector<double>& outputs) const = 0;
    virtual bool Read(PoDoFo::PdfObject* dictionary, int depth);

    // A function for the dictionary by its FunctionType, or null.
    static std::unique_ptr<CZR_PDFParser_Function> Create(PoDoFo::PdfObject* dictionary, CZR_PDFParser* parser,
                                                          int depth = 0);

    size_t inputCount = 0;
    size_t outputCount = 0;
    double domain[kMaxPairs][2] = {};
    double range[kMaxPairs][2] = {};
    bool hasRange = false;

protected:
    double ClampToDomain(double t) const;
    CZR_PDFParser* m_parser;
};

class CZR_PDFParser_FunctionSampled : public CZR_PDFParser_Function {
public:
    using CZR_PDFParser_Function::CZR_PDFParser_Function;
    int32_t GetType() const override { return 0; }
    void Evaluate(const double* input, std::vector<double>& outputs) const override;
};

class CZR_PDFParser_FunctionExponential : public CZR_PDFParser_Function {
public:
    using CZR_PDFParser_Function::CZR_PDFParser_Function;
    int32_t GetType() const override { return 2; }
    void Evaluate(const double* input, std::vector<double>& outputs) const override;
    bool Read(PoDoFo::PdfObject* dictionary, int depth) override;

    std::vector<double> c0;
    std::vector<double> c1;
    double exponent = 1.0;
};

class CZR_PDFParser_FunctionStitching : public CZR_PDFParser_Function {
public:
    using CZR_PDFParser_Function::CZR_PDFParser_Function;
    int32_t GetType() const override { return 3; }
    // A selected sub-function that is missing yields no outputs.
    void Evaluate(const double* input, std::vector<double>& outputs) const override;
    bool Read(PoDoFo::PdfObject* dictionary, int depth) override;

    std::vector<std::unique_ptr<CZR_PDFParser_Function>> functions;
    std::vector<double> bounds; // k + 1: Domain start, Bounds..., Domain end
    std::vector<double> encode; // 2k
    std::vector<double> scale; // k
};

class CZR_PDFParser_FunctionPostscript : public CZR_PDFParser_Function {
public:
    using CZR_PDFParser_Function::CZR_PDFParser_Function;
    int32_t GetType() const override { return 4; }
    void Evaluate(const double* input, std::vector<double>& outputs) const override;
};
