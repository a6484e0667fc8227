#pragma once
// PDF documents made byte by byte for the PDF reader's tests, with a correct cross-reference table.

#include <cstdio>
#include <string>
#include <vector>

namespace pdftest {

inline std::string Stream(const std::string& dictionary, const std::string& data)
{
    return "<< " + dictionary + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// A document of the objects given (object n is objects[n - 1]); object 1 must be the catalog.
inline std::string MakePdf(const std::vector<std::string>& objects)
{
    std::string out = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(out.size());
        out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = out.size();
    out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    char line[32];
    for (size_t offset : offsets) {
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        out += line;
    }
    out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return out;
}

// One page of 200 x 100 points; extra objects are numbered from 5.
inline std::string PagePdf(const std::string& content, const std::string& resources = "<< >>",
                    const std::vector<std::string>& extra = {})
{
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources " + resources + " /Contents 4 0 R >>",
        Stream("", content),
    };
    objects.insert(objects.end(), extra.begin(), extra.end());
    return MakePdf(objects);
}

} // namespace pdftest
