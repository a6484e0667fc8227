/*
 * Builds the made jobs of the driver tests and records what a driver sends for them. A job starts
 * as a fixture page with one cut pass, or as a script that fills the command list itself. The
 * builder turns moves, lines and curves into that list and keeps the bounds of its cut points, but
 * leaves the drawing calls unanswered once a script is set. A driver's bytes end in the recording
 * transport or a pseudo-terminal, and plotted HP-GL can be measured by running hp2xx on it.
 */
#include "tests/devices/DriverTestSupport.h"

#include "core/TextConversion.h"
#include "tests/devices/DevicesTestSupport.h"
#include "tests/operations/OperationsTestSupport.h"
#include "tests/support/TestSandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>

ModelListBrand::ModelListBrand(int count)
{
    for (int index = 0; index < count; ++index) {
        m_models.push_back(std::make_unique<MarkedModel>(this, u"RolandTest"));
        m_models.back()->ResetDefaults(CZR_NuboCutterSettings::kResetAll);
    }
}

CZR_NuboCutterSettings* ModelListBrand::GetCurrentSettings()
{
    // Out-of-range positions fall to the nearest model: with six models, -1 gives model 0 and 9
    // gives model 5. Model() has no such clamp.
    return m_models[static_cast<size_t>(std::clamp(current_model, 0, static_cast<int32_t>(m_models.size()) - 1))].get();
}

void ModelListBrand::OrientPoint(double* x, double* y)
{
    // Only x is mirrored. At 1016 units per inch the width is 12192, so x 1000 becomes 11192.
    if (flip && x && y)
        *x = 12.0 * GetCurrentSettings()->units_inchx - *x;
}

void ModelListBrand::MapCutPoint(double x, double y, double& outX, double& outY)
{
    outX = DocToDeviceX(x);
    outY = DocToDeviceY(y);
    // Mirroring comes after the conversion because the 12-inch width is counted in device units.
    OrientPoint(&outX, &outY);
}

bool MadeCommandsBuilder::Begin()
{
    list.commands.clear();
    m_open.reset();
    m_bounds = CommandBuilderBounds{};
    m_boundsPointCount = 0;
    if (m_script)
        m_script(list);
    // Script commands bypass Take, so their cut points are measured here; without a script the
    // list is still empty. Moves do not count towards the bounds.
    for (const auto& command : list.commands) {
        if (command->GetKind() == CZR_NuboHpglCommand::kCutPath) {
            for (const CutPathPoint& point : static_cast<CZR_NuboHpglCommandCutPath&>(*command).finishedPoints)
                Widen(point.x, point.y);
        }
    }
    return true;
}

void MadeCommandsBuilder::Widen(double x, double y)
{
    // The first point replaces the zeroed box, which would otherwise stretch every job to the
    // origin.
    if (m_boundsPointCount++ == 0) {
        m_bounds = {x, y, x, y};
        return;
    }
    m_bounds.minX = std::min(m_bounds.minX, x);
    m_bounds.minY = std::min(m_bounds.minY, y);
    m_bounds.maxX = std::max(m_bounds.maxX, x);
    m_bounds.maxY = std::max(m_bounds.maxY, y);
}

void MadeCommandsBuilder::Take(double x, double y)
{
    if (m_script)
        return;
    if (!m_open)
        m_open = std::make_unique<CZR_NuboHpglCommandCutPath>();
    CutPathPoint point;
    point.x = x;
    point.y = y;
    m_open->rawPoints.push_back(point);
    m_open->finishedPoints.push_back(point);
    Widen(x, y);
}

void MadeCommandsBuilder::Move(double x, double y)
{
    if (m_script)
        return;
    // The open path goes into the list before the move, which keeps the commands in drawing order.
    EndPath(false);
    AddMove(list, x, y);
}

void MadeCommandsBuilder::CutLine(double x1, double y1, double x2, double y2)
{
    if (m_script)
        return;
    // The start counts only when no path is open, so lines A-B and B-C give the points A, B, C
    // without a doubled B.
    if (!m_open)
        Take(x1, y1);
    Take(x2, y2);
}

void MadeCommandsBuilder::CutCurve(double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                                   double y3)
{
    if (!m_open)
        Take(x0, y0);
    // Step 0 is left out because the start is already in the path; step 16 has t = 1 and lands
    // exactly on the end point. A curve that opens a path thus gives 17 points.
    for (int step = 1; step <= 16; ++step) {
        const double t = step / 16.0, u = 1.0 - t;
        Take(u * u * u * x0 + 3 * u * u * t * x1 + 3 * u * t * t * x2 + t * t * t * x3,
             u * u * u * y0 + 3 * u * u * t * y1 + 3 * u * t * t * y2 + t * t * t * y3);
    }
}

void MadeCommandsBuilder::EndPath(bool closed)
{
    if (!m_open)
        return;
    m_open->closed = closed;
    // Moving the path out leaves m_open null, so the next point starts a new path.
    list.commands.push_back(std::move(m_open));
}

void AddMove(CZR_NuboHpglCommandList& list, double x, double y)
{
    list.commands.push_back(std::make_unique<CZR_NuboHpglCommandMove>(x, y));
}

void AddPath(CZR_NuboHpglCommandList& list, std::initializer_list<double> xy)
{
    auto path = std::make_unique<CZR_NuboHpglCommandCutPath>();
    // Coordinates are read in pairs, and a last x without a y is dropped.
    for (auto it = xy.begin(); it != xy.end() && it + 1 != xy.end(); it += 2) {
        CutPathPoint point;
        point.x = *it;
        point.y = *(it + 1);
        path->finishedPoints.push_back(point);
    }
    path->rawPoints = path->finishedPoints;
    list.commands.push_back(std::move(path));
}

bool RecordingTransport::Write(const uint8_t* data, int length, int* written)
{
    // With take at 4, a write of 10 bytes records size 10, keeps 4 bytes, reports 4 written and
    // returns false.
    const int taken = take < 0 ? length : std::min(take, length);
    sizes.push_back(length);
    bytes.append(reinterpret_cast<const char*>(data), static_cast<size_t>(taken));
    if (written)
        *written = taken;
    if (cancelAfterFirstWrite)
        *cancelAfterFirstWrite = true;
    return taken == length;
}

const CZR_NuboHpglCommandList* TestRoland::GetBuiltCommands()
{
    auto* made = dynamic_cast<MadeCommandsBuilder*>(builder.get());
    return made ? &made->list : nullptr;
}

JobFixture::JobFixture()
{
    page = document.AddPage(true);
    auto pass = std::make_unique<CZR_NuboCutPass>(CZR_NuboCutPass::kKindCut);
    pass->owner = &job;
    this->pass = pass.get();
    job.passes.push_back(std::move(pass));
}

void JobFixture::Add(std::unique_ptr<CZR_NuboObject> object)
{
    // The pass only borrows the object, so its address is taken before the page is handed the
    // unique_ptr.
    pass->objects.push_back(object.get());
    EXPECT_TRUE(page->AddObject(object, 0, nullptr));
}

void JobFixture::Fill(CZR_NuboCutterSettings& settings)
{
    settings.job_page = page;
    settings.job_color_groups = pass;
    settings.job_pass_data = &job;
    settings.job_pass_index = 0;
    settings.job_pass_count = 1;
}

void SquareAndArc(CZR_NuboHpglCommandList& list)
{
    AddPath(list, {100, 100, 1100, 100, 1100, 1100, 100, 1100, 100, 100});
    // These points lie on a circle of about 414 units round (2000, 514), so the quarter arc is two
    // chords.
    AddPath(list, {2000, 100, 2293, 222, 2414, 515});
}

void ExpectPlotExtent(const std::string& plot, double left, double top, double right, double bottom)
{
    namespace fs = std::filesystem;
    const fs::path folder = TestFolder();
    WriteFileText(folder / "family.plt", plot);
    const std::string report = (folder / "hp2xx.txt").string();
    // Spawn appends to the report, so text left by an earlier call would be matched first.
    fs::remove(report);
    pid_t reader =
        Spawn({"/usr/bin/hp2xx", "-m", "svg", "-f", (folder / "family.svg").string(), (folder / "family.plt").string()},
              report);
    if (reader <= 0) {
        // The skip leaves only this helper; the calling test runs on.
        GTEST_SKIP() << "hp2xx is not installed";
        return;
    }
    ASSERT_TRUE(WaitFor(reader, 20000)) << ReadFileText(report);
    std::smatch range;
    const std::string text = ReadFileText(report);
    ASSERT_TRUE(std::regex_search(
        text, range,
        std::regex(R"(Coordinate range: \((-?[0-9.]+), (-?[0-9.]+)\) \.\.\. \((-?[0-9.]+), (-?[0-9.]+)\))")))
        << text;
    EXPECT_NEAR(std::stod(range[1]), left, 1.0);
    EXPECT_NEAR(std::stod(range[2]), top, 1.0);
    EXPECT_NEAR(std::stod(range[3]), right, 1.0);
    EXPECT_NEAR(std::stod(range[4]), bottom, 1.0);
}

int32_t ConvertingBrand::SpeedValueToStep(int32_t value)
{
    if (!ladderSpeed)
        return ModelListBrand::SpeedValueToStep(value);
    // Integer division rounds down between rungs: 300 gives 290 / 5 + 9 = 67, while 12 gives 9,
    // which converts back to 10.
    return value <= 10 ? value - 1 : (value - 10) / 5 + 9;
}

int32_t ConvertingBrand::SpeedStepToValue(int32_t step)
{
    if (!ladderSpeed)
        return ModelListBrand::SpeedStepToValue(step);
    return step <= 9 ? step + 1 : 5 * step - 35;
}

void HpglDriverTest::SetUp()
{
    log.SetPath(PathOf(TestFolder() / "NUBO_Start.txt"));
    log.startFresh = 1;
}

MarkedModel& HpglDriverTest::SerialModel(const PtyPair& pty, int position, int32_t language)
{
    // Model() reads current_model, so the position is set first and must lie within the brand's
    // list.
    brand.current_model = position;
    MarkedModel& model = brand.Model();
    model.connection_type = kConnectionSerial;
    model.ports[CZR_NuboCutterSettings::PORT_SERIAL].number = 1;
    model.ports[CZR_NuboCutterSettings::PORT_SERIAL].path.Assign(Utf8ToUtf16(pty.SlavePath()).c_str());
    model.command_lang = language;
    job.document.SetOrientation(kMatHorizontal, false);
    job.Fill(model);
    return model;
}
