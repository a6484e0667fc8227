// What the serial transport makes of each model's serial defaults, as `stty` (coreutils) reads the
// port back: the speed and the hardware and software flow control.

#include "core/TextConversion.h"
#include "cutters/models/ModelClasses.h"
#include "devices/transports/GenericComIO.h"
#include "tests/cutters/CutterTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <set>
#include <utility>

namespace unity_ModelSerialPortTest {

namespace {

// `stty -a -F path`, run with an argument vector; empty when it cannot run.
std::string SttyReport(const std::string& path)
{
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execlp("stty", "stty", "-a", "-F", path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeEnds[1]);
    std::string report;
    char buffer[512];
    ssize_t got = 0;
    while ((got = read(pipeEnds[0], buffer, sizeof(buffer))) > 0)
        report.append(buffer, static_cast<size_t>(got));
    close(pipeEnds[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return report;
}

// Whether a flag word stands in the report on its own ("ixon", not "-ixon").
bool FlagOn(const std::string& report, const std::string& flag)
{
    for (size_t at = report.find(flag); at != std::string::npos; at = report.find(flag, at + 1)) {
        const bool startsWord = at == 0 || report[at - 1] == ' ' || report[at - 1] == '\n';
        const size_t end = at + flag.size();
        const bool endsWord = end == report.size() || report[end] == ' ' || report[end] == '\n' || report[end] == ';';
        if (startsWord && endsWord)
            return true;
    }
    return false;
}

TEST(ModelSerialDefaults, TheTransportOpensThePortAsTheModelAsks)
{
    // Every distinct speed and flow pair among the models that offer a serial connection.
    std::set<std::pair<int32_t, int32_t>> sets;
    for (const char* name : ModelClassNames()) {
        std::unique_ptr<CZR_NuboCutterSettings> model = CreateModelSettings(name, nullptr, u"Serial");
        model->ResetDefaults(CZR_NuboCutterSettings::kResetAll);
        if (model->connection_kinds & CZR_NuboCutterSettings::kOffersSerial)
            sets.emplace(model->comm_params.baudRate, model->comm_params.flow);
    }
    ASSERT_GE(sets.size(), 10u);
    if (RunProgram({"stty", "--version"}) != 0)
        GTEST_SKIP() << "stty is not installed";

    for (const auto& [baud, flow] : sets) {
        SCOPED_TRACE(std::to_string(baud) + " baud, flow bits " + std::to_string(flow));
        int master = -1;
        int slave = -1;
        char name[128] = {};
        ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
        CZR_NuboDevice_GenericComIO port(nullptr);
        CZR_DevicePortInfo record(kConnectionSerial);
        record.number = 1;
        record.path.Assign(Utf8ToUtf16(name).c_str());
        port.SetPort(&record);
        CZR_DeviceCommSettings settings;
        settings.baudRate = baud;
        settings.flow = flow;
        ASSERT_TRUE(port.Open(settings));
        const std::string report = SttyReport(name);
        EXPECT_TRUE(port.Close());
        close(slave);
        close(master);
        ASSERT_FALSE(report.empty());
        EXPECT_NE(report.find("speed " + std::to_string(baud) + " baud"), std::string::npos) << report;
        // RTS/CTS and the RTS handshake both need the hardware lines; 5 is RTS/CTS with XON/XOFF.
        EXPECT_EQ(FlagOn(report, "crtscts"), (flow & (kFlowRtsCts | kFlowRtsHandshake)) != 0) << report;
        EXPECT_EQ(FlagOn(report, "ixon"), (flow & kFlowXonXoff) != 0) << report;
    }
}

} // namespace

} // namespace unity_ModelSerialPortTest
