/*
 * Helpers for the project tests: they build small documents, wrap and store project text, and read
 * written output back for comparison. Files go to a folder that stays the same throughout one
 * test, so WriteProject and later reads in that test meet in the same place. The page helpers
 * write a page to memory with fixed mask keys, which lets two results be compared byte by byte.
 */
#include "tests/project/ProjectTestSupport.h"

#include "core/TextConversion.h"
#include "core/XmlWriter.h"
#include "document/NuboObjectRoot.h"
#include "project/NuboZorpV4.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

namespace fs = std::filesystem;

fs::path ProjectFolder()
{
    static const testing::TestInfo* made = nullptr;
    static fs::path folder;
    const testing::TestInfo* current = testing::UnitTest::GetInstance()->current_test_info();
    // The running test's TestInfo tells when a new folder is due. Outside a test it is null, made
    // stays null, and each call asks for a new folder.
    if (!made || made != current || folder.empty()) {
        folder = TestFolder();
        made = current;
    }
    return folder;
}

XmlValue ParseElement(CZR_XmlReader& reader, const std::string& text)
{
    XmlValue root;
    // The ASSERT macros need a function returning void, so a failure is recorded here and root is
    // returned anyway.
    EXPECT_TRUE(reader.OpenMemory(text.data(), text.size()));
    EXPECT_TRUE(reader.GetRoot(root));
    return root;
}

std::unique_ptr<CZR_NuboDocument> MakeDocument(int count)
{
    auto document = std::make_unique<CZR_NuboDocument>();
    for (int i = 0; i < count; ++i)
        document->AddPage(i == 0);
    return document;
}

CZR_NuboObjectShape* AddRectangle(CZR_NuboPage& page, double left, double top, double right, double bottom)
{
    auto shape = std::make_unique<CZR_NuboObjectShape>();
    shape->OwnPathList().AddRectangle(ShapeRect{left, top, right, bottom});
    // The pointer is taken before the move; afterwards the page's root owns the shape, and the
    // caller must not delete it.
    CZR_NuboObjectShape* raw = shape.get();
    page.GetRoot()->AddChild(std::move(shape));
    return raw;
}

std::string ReadProjectText(const fs::path& path)
{
    const int lint = RunXmllint(path);
    EXPECT_EQ(lint, 0) << "xmllint refuses (or is missing for) " << path;
    return ReadFileText(path);
}

fs::path WriteProject(const std::string& name, const std::string& text)
{
    const fs::path path = ProjectFolder() / name;
    WriteFileText(path, text);
    return path;
}

std::string Frame(const std::string& rootChildren)
{
    // The outer xml tag is an ordinary element with its own end tag, not a declaration.
    // rootChildren goes in unescaped, so it must be well-formed markup.
    return "<xml version=\"1.0\" encoding=\"UTF-8\">\n"
           "<nubovant version_major=\"4\" version_minor=\"57\" product=\"vinkorapro\">\n" +
           rootChildren + "</nubovant>\n\n</xml>\n";
}

std::vector<std::string> TemporaryFiles()
{
    FilePath temp;
    std::vector<std::string> files;
    if (!temp.SetTempFolder())
        return files;
    std::error_code error;
    for (fs::recursive_directory_iterator it(temp.GetNativePath(), error), end; !error && it != end;
         it.increment(error))
        if (!it->is_directory())
            files.push_back(it->path().string());
    // Directory order is unspecified; sorting lets two listings be compared directly.
    std::sort(files.begin(), files.end());
    return files;
}

std::string PageBytes(CZR_NuboDocument& document, CZR_NuboPage& page)
{
    // The seed is set again before each write, so keys drawn earlier cannot change the bytes.
    CZR_NuboZorp::SeedMaskKeys(4242);
    CZR_NuboZorpV4 zorp;
    zorp.GetContext().document = &document;
    zorp.GetContext().writeFlags = 3;
    CZR_XmlWriterMemory writer;
    XmlWriterOptions options;
    EXPECT_TRUE(writer.Open(options));
    zorp.WritePage(page, writer);
    EXPECT_TRUE(writer.Close());
    return std::string(reinterpret_cast<const char*>(writer.GetBuffer()), writer.GetLength());
}

std::string CurrentPageBytes(CZR_NuboDocument& document)
{
    return document.GetCurrentPage() ? PageBytes(document, *document.GetCurrentPage()) : std::string();
}
