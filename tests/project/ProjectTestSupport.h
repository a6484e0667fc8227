#pragma once
// Documents, pages and files for the project-file tests. Every file a test writes is checked by
// xmllint as it is read back.

#include "core/FilePath.h"
#include "core/XmlReader.h"
#include "document/NuboDocument.h"
#include "document/NuboObjectShape.h"
#include "document/NuboPage.h"
#include "tests/support/TestSandbox.h"

#include <filesystem>
#include <memory>
#include <string>

// The running test's folder, made fresh on the first call of the test and kept for the others.
std::filesystem::path ProjectFolder();
// The root element of an XML text, parsed by reader (which must outlive the value).
XmlValue ParseElement(CZR_XmlReader& reader, const std::string& text);
// A document with count fresh pages, the first current.
std::unique_ptr<CZR_NuboDocument> MakeDocument(int count);
// A shape whose outline is the rectangle (left, top)-(right, bottom) in document units, as a new
// layer of the page.
CZR_NuboObjectShape* AddRectangle(CZR_NuboPage& page, double left, double top, double right, double bottom);
// The file's text, and whether xmllint accepts it (a test fails when it does not).
std::string ReadProjectText(const std::filesystem::path& path);
// Writes text as a file of ProjectFolder() and returns its path.
std::filesystem::path WriteProject(const std::string& name, const std::string& text);
// The frame around a root's children: the own top element and the nubovant root.
std::string Frame(const std::string& rootChildren);
// The page's version-4 element as the project writer writes it (its path masks seeded alike, so
// equal pages give equal bytes); CurrentPageBytes: of the document's current page, empty without one.
std::string PageBytes(CZR_NuboDocument& document, CZR_NuboPage& page);
std::string CurrentPageBytes(CZR_NuboDocument& document);
// Every file below the user's private temporary folder.
std::vector<std::string> TemporaryFiles();
