// Where Save As and Export open and what they propose: the user's projects folder at first, then
// the folder last chosen; Save As proposes "Untitled.vkq4" for a new project, Export the project's
// own name.

#include "core/AppFolders.h"
#include "core/TextConversion.h"
#include "cutters/CutterCatalogue.h"
#include "dialogs/preferences/NuboPreferences.h"
#include "document/NuboObjectShape.h"
#include "platform/window/FileChooser.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "tests/ui/UiTestSupport.h"
#include "workspace/NuboWorkspaceDialog.h"

#include <filesystem>

namespace unity_WorkspaceChooserFoldersTest {

using namespace uitest;
namespace fs = std::filesystem;

namespace {

// Records each chooser's question and answers with the next path (an empty one cancels).
class RecordingPresenter : public FileChooserPresenter {
public:
    bool Present(const FileChooserRequest& request, FileChooserResult& result) override
    {
        folders.push_back(request.initialFolder);
        names.push_back(request.fileName);
        if (answers.empty() || answers.front().empty()) {
            if (!answers.empty())
                answers.erase(answers.begin());
            return false;
        }
        result.paths = {answers.front()};
        result.filterIndex = 1;
        answers.erase(answers.begin());
        return true;
    }
    std::vector<std::u16string> folders;
    std::vector<std::u16string> names;
    std::vector<std::u16string> answers;
};

class ChooserFoldersTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        GetNuboPreferences().ResetToDefaults();
        if (!CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kCatalogueGroup))
            StartCutterCatalogue(PathOf(TestFolder() / "plugins"));
        auto presenter = std::make_unique<RecordingPresenter>();
        chooser = presenter.get();
        SetFileChooserPresenter(std::move(presenter));
        window = std::make_unique<CZR_NuboWorkspaceDialog>();
        ASSERT_TRUE(window->CreateModeless(kWorkspaceTemplate, nullptr));
    }
    void TearDown() override
    {
        window.reset();
        SetFileChooserPresenter(nullptr);
        StopCutterCatalogue();
        MSG message;
        PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
        UiTest::TearDown();
    }
    void Draw()
    {
        auto shape = std::make_unique<CZR_NuboObjectShape>();
        shape->OwnPathList().AddRectangle(ShapeRect{0, 0, 40, 20});
        ASSERT_TRUE(window->AddObjectToPage(std::move(shape), 0, 0, 0));
    }

    RecordingPresenter* chooser = nullptr;
    std::unique_ptr<CZR_NuboWorkspaceDialog> window;
};

} // namespace

TEST_F(ChooserFoldersTest, SaveAsAndExportOpenInTheProjectsFolderThenInTheLastOne)
{
    const FilePath& projects = CZR_NuboAppFolders::Get()[CZR_NuboAppFolders::MyProjects];
    ASSERT_TRUE(projects.IsFolder()) << "the start made the projects folder";
    const fs::path first = TestFolder() / "first";
    const fs::path second = TestFolder() / "second";
    fs::create_directories(first);
    fs::create_directories(second);
    const std::u16string working = Utf8ToUtf16(fs::current_path().string());

    Draw();
    chooser->answers = {Utf8ToUtf16((first / "Logo.vkq4").string()), u""};
    ASSERT_TRUE(window->SaveProjectAs());
    window->ShowExportDialog(0); // cancelled
    ASSERT_EQ(chooser->folders.size(), 2u);
    EXPECT_EQ(chooser->folders[0], projects.GetString()) << "never the working folder " << Utf16ToUtf8(working);
    EXPECT_EQ(chooser->names[0], u"Untitled.vkq4");
    EXPECT_EQ(chooser->folders[1], Utf8ToUtf16(first.string()));
    EXPECT_EQ(chooser->names[1], u"Logo.svg") << "the project's own name";

    // A new project: the folder last chosen still holds, the name is the new project's.
    window->NewDocument();
    Draw();
    chooser->answers = {u"", Utf8ToUtf16((second / "Card.vkq4").string()), u""};
    window->ShowExportDialog(0);
    ASSERT_TRUE(window->SaveProjectAs());
    window->ShowExportDialog(0);
    ASSERT_EQ(chooser->folders.size(), 5u);
    EXPECT_EQ(chooser->folders[2], Utf8ToUtf16(first.string()));
    EXPECT_EQ(chooser->names[2], u"Untitled.svg");
    EXPECT_EQ(chooser->folders[3], Utf8ToUtf16(first.string()));
    EXPECT_EQ(chooser->folders[4], Utf8ToUtf16(second.string()));
    EXPECT_EQ(chooser->names[4], u"Card.svg");
}

} // namespace unity_WorkspaceChooserFoldersTest
