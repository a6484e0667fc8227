#pragma once
// Reads an HP-GL plot file into one shape, keeping only the pen-up and pen-down moves: each run
// of pen-down moves becomes a sub-path from the pen-up position before it.

#include "formats/common/NuboObjectImporter.h"

#include <string>

class CZR_NuboObjectShape;

class CZR_NuboObjectImporterPlt : public CZR_NuboObjectImporter {
public:
    CZR_NuboObjectImporterPlt();
    ~CZR_NuboObjectImporterPlt() override;

    // The shape, or null for an unreadable file or one without any pen-down move.
    std::unique_ptr<CZR_NuboObject> Import(const FilePath& path, uint32_t flags) override;
    // The same from plot text in memory.
    std::unique_ptr<CZR_NuboObject> ImportText(const std::string& text);

private:
    // One command token; next is the token after it, which a pair split by a space takes its y from.
    // True when the command used the next token.
    bool ParseCommand(const std::string& token, const std::string* next);
    void PenUp(long long x, long long y);
    void PenDown(long long x, long long y);

    CZR_NuboObjectShape* m_shape = nullptr;
    double m_penX = 0;
    double m_penY = 0;
    long m_drawCount = 0;
    long m_lineCount = 0;
};
