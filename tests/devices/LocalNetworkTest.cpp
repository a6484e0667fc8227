// The local-network service: the command parser on a byte stream, the pairing digest, the cut
// session the local-network transport sends, the AirPrint transport's raw printing ports, and the
// server with a stand-in DNS-SD library and a python3 peer.
#include "core/FilePath.h"
#include "core/TextConversion.h"
#include "cutters/CutterCatalogue.h"
#include "cutters/CutterSettings.h"
#include "devices/base/NuboDevice.h"
#include "devices/base/NuboLocalNetworkCommand.h"
#include "devices/finder/NuboUsbBase.h"
#include "devices/net/LocalNetworkServer.h"
#include "devices/net/NuboLocalNetworkCommandParser.h"
#include "devices/transports/GenericLocalNetwork.h"
#include "platform/net/DnsSd.h"
#include "platform/net/TcpConnection.h"
#include "platform/net/TcpListener.h"
#include "platform/window/HeadlessBackend.h"
#include "platform/window/MessageLoop.h"
#include "platform/window/Window.h"
#include "platform/window/WindowConstants.h"
#include "tests/devices/DriverTestSupport.h"
#include "tests/support/RunTool.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <atomic>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace unity_LocalNetworkTest {

namespace {

using Command = CZR_NuboLocalNetworkCommand;
using Parser = CZR_NuboLocalNetworkCommandParser;

// What came out of the parser, one line per command: "auth <code> <digest>" or
// "cutjob <cutter?> [text,text]".
std::string Describe(const Command& command)
{
    // The kind alone decides the downcast. Everything that is not an auth command is read as a cut
    // job, so a third kind would need its own branch before this one falls through to the cast
    // below.
    if (command.kind == Command::kKindAuth) {
        const auto& auth = static_cast<const CZR_NuboLocalNetworkCommand_Auth&>(command);
        return "auth " + auth.codeText + " " + auth.digestText + ";";
    }
    const auto& job = static_cast<const CZR_NuboLocalNetworkCommand_CutJob&>(command);
    std::string line = std::string("cutjob ") + (job.cutter ? "+" : "-") + " [";
    for (size_t i = 0; i < job.commandTexts.size(); ++i)
        line += (i ? "," : "") + job.commandTexts[i];
    return line + "];";
}

// Matches the parser's handler signature. Ownership of the command arrives with the call and ends
// when the function returns, so what the tests need is copied out as text. The context must point
// to a std::string that outlives the parser's use of it. Text is appended, so several commands in
// one stream show up in the order in which they were handed over.
void Collect(std::unique_ptr<Command> command, void* context)
{
    *static_cast<std::string*>(context) += Describe(*command);
}

// The stream cut at the given offsets.
std::string Parse(const std::string& bytes, const std::vector<size_t>& cuts)
{
    std::string seen;
    Parser parser;
    parser.Reset();
    parser.handler = &Collect;
    parser.handlerContext = &seen;
    // The offsets must rise and stay within the input, because each piece has the length cut -
    // from and a smaller cut would wrap round as a size_t. With 26 bytes and the single cut 3, the
    // parser gets 3 bytes here and the remaining 23 from the last Feed.
    size_t from = 0;
    for (size_t cut : cuts) {
        parser.Feed(reinterpret_cast<const uint8_t*>(bytes.data()) + from, cut - from);
        from = cut;
    }
    // The rest after the last cut. With no cuts at all this is the whole input in one call.
    parser.Feed(reinterpret_cast<const uint8_t*>(bytes.data()) + from, bytes.size() - from);
    return seen;
}

// Frames a payload as it travels: marker, name, length, payload, with semicolons between them. The
// length counts bytes, not characters, and nothing ends the payload except that count.
// Message("hello", "abc") gives "cmd:hello;3;abc".
std::string Message(const std::string& name, const std::string& payload)
{
    return "cmd:" + name + ";" + std::to_string(payload.size()) + ";" + payload;
}

// The first line looks like an XML declaration but is an ordinary element named xml, closed at the
// end. It is the root that a session is wrapped in, and the parser cases show that a session
// without it yields no data.
std::string Session(const std::string& body)
{
    return "<xml version=\"1.0\" encoding=\"UTF-8\">\n" + body + "\n</xml>\n";
}

// The first four payload characters are the code and the rest is the digest text, so this is
// "cmd:auth;14;12340123456789", 26 bytes. The digest is not a real one; the parser hands it on
// without checking it.
const std::string kAuth = Message("auth", "1234" "0123456789");
// What Describe makes of the message above, with the code and the digest split apart.
const std::string kAuthSeen = "auth 1234 0123456789;";

// One input stream and the complete text that Collect should have gathered from it. An empty
// expectation means that no command was handed over.
struct ParserCase {
    const char* what;
    std::string bytes;
    std::string expected;
};

// Each case runs in one piece, with a single cut at every possible offset, and one byte at a time.
// A message may therefore break inside its marker, its length or its payload without changing the
// result.
TEST(LocalNetworkParser, MessagesParseTheSameHoweverTheStreamIsCut)
{
    // Three hundred elements opened and none closed, 900 bytes in all, which go into the last cut
    // job case but two as its payload.
    std::string deep;
    for (int i = 0; i < 300; ++i)
        deep += "<a>";
    // The dropped headers are followed directly by a good message. In the 40-character case the
    // header announces 14 bytes, but the auth after it is still expected whole, so the announced
    // length must not be skipped there. Two kinds of empty result differ: a cut job that parses
    // but has no usable data still arrives as "cutjob - [];", while a payload refused as XML, by
    // entities, by nesting or by syntax, yields no command at all.
    const ParserCase cases[] = {
        {"auth in one piece", kAuth, kAuthSeen},
        {"auth after a cut job", Message("cutjob", Session("<nubo_cut_session><data c=\"QUJDRA==\" /></nubo_cut_session>")) + kAuth,
         "cutjob - [ABCD];" + kAuthSeen},
        {"the marker alone", "cmd:", ""},
        {"an unknown name, then auth", Message("hello", "abc") + kAuth, kAuthSeen},
        {"a length without digits", "cmd:auth;;1234567890", ""},
        {"a 40-character name is dropped", "cmd:" + std::string(40, 'a') + ";14;" + kAuth, kAuthSeen},
        {"a negative length is dropped", "cmd:auth;-14;1234" + kAuth, kAuthSeen},
        {"a length above the cap is dropped", "cmd:cutjob;99999999999;" + kAuth, kAuthSeen},
        {"junk before a message", "\x01\x02 cm" + kAuth, kAuthSeen},
        {"the session as the root", Message("cutjob", "<nubo_cut_session><data c=\"QUI=\" /></nubo_cut_session>"),
         "cutjob - [];"},
        {"two sessions under one root",
         Message("cutjob", Session("<nubo_cut_session><data c=\"QUI=\"/></nubo_cut_session>"
                                   "<nubo_cut_session><data c=\"Q0Q=\"/></nubo_cut_session>")),
         "cutjob - [AB,CD];"},
        {"data that is not base64", Message("cutjob", Session("<nubo_cut_session><data c=\"@@\"/><data/></nubo_cut_session>")),
         "cutjob - [];"},
        {"entities are refused, never expanded",
         Message("cutjob", "<?xml version=\"1.0\"?><!DOCTYPE xml [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
                           "<xml><nubo_cut_session><data c=\"&b;\"/></nubo_cut_session></xml>"),
         ""},
        {"a payload that is not XML", Message("cutjob", "not xml"), ""},
        {"nesting past the parser's limit", Message("cutjob", deep), ""},
        {"a short auth payload", Message("auth", "123456789"), ""},
    };
    for (const ParserCase& c : cases) {
        // Names the case in every failure message below, since the comparisons themselves show
        // only the streams' results.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Parse(c.bytes, {}), c.expected);
        // An ASSERT here stops the test at the first bad offset, so a broken case does not report
        // once for every byte of its input.
        for (size_t cut = 1; cut < c.bytes.size(); ++cut)
            ASSERT_EQ(Parse(c.bytes, {cut}), c.expected) << "cut at " << cut;
        // Cuts at 1, 2, 3 and so on up to the last byte but one give pieces of exactly one byte
        // each.
        std::vector<size_t> everyByte;
        for (size_t cut = 1; cut < c.bytes.size(); ++cut)
            everyByte.push_back(cut);
        EXPECT_EQ(Parse(c.bytes, everyByte), c.expected);
    }
}

TEST(LocalNetworkParser, HugeAndBrokenInputEndsCleanly)
{
    // A payload larger than the cap is never buffered; garbage is dropped as it comes.
    Parser parser;
    parser.Reset();
    std::string seen;
    parser.handler = &Collect;
    parser.handlerContext = &seen;
    // The announced length is the largest 32-bit signed number. If the parser believed it, it
    // would wait for two gigabytes and swallow everything that follows.
    const std::string head = "cmd:cutjob;2147483647;";
    parser.Feed(reinterpret_cast<const uint8_t*>(head.data()), head.size());
    // The byte 0xff does not occur in the marker, so no part of this can be the start of a
    // message. Sixteen rounds of 65,536 bytes make 1 MiB, enough to show up if any of it were
    // kept.
    std::string garbage(1 << 16, '\xff');
    for (int i = 0; i < 16; ++i)
        parser.Feed(reinterpret_cast<const uint8_t*>(garbage.data()), garbage.size());
    // The marker "cmd:" is four bytes long, so at most three bytes could be worth keeping as an
    // unfinished start of it.
    EXPECT_LT(parser.Buffered(), 4u);
    // The good message must be found straight after the garbage, with no Reset in between. That
    // holds only if the parser gave up the huge payload instead of counting it down.
    parser.Feed(reinterpret_cast<const uint8_t*>(kAuth.data()), kAuth.size());
    EXPECT_EQ(seen, kAuthSeen);
}

// ---- Pairing ------------------------------------------------------------------------------------

std::string PythonDigest(uint32_t code, const char* passLiteral)
{
    std::string out;
    // The text that is hashed is the code, then a number derived from the code, then the pass in
    // UTF-8. For code 4321 the number is (4321*7919+104729) % 100000 = 34322728 % 100000 = 22728,
    // so the text starts with "432122728". The pass comes in as a Python literal with its quotes,
    // and end='' keeps a newline out of the compared output.
    const std::string program = "import hashlib; c=" + std::to_string(code) +
                                "; print(hashlib.sha256((str(c)+str((c*7919+104729)%100000)+" + passLiteral +
                                ").encode()).hexdigest().upper(), end='')";
    // The returned words can never equal a digest, so a missing interpreter fails the comparison
    // with a readable reason.
    if (!RunTool({"/usr/bin/python3", "-c", program}, &out))
        return "python3 failed";
    return out;
}

// Checks the digest against an independent implementation first, and then uses that digest as the
// good value from which the refused variants are made.
TEST(LocalNetworkPairing, DigestIsPythonsSha256AndOnlyTheRightPassVerifies)
{
    CZR_NuboLocalNetworkCommand_Auth made;
    // The pass holds a character outside ASCII, so the comparison also covers its encoding: the
    // two sides agree only if both hash it as UTF-8.
    ASSERT_TRUE(made.MakeDigest(u"p\u00e4ss", 4321));
    EXPECT_EQ(made.codeText, "4321");
    EXPECT_EQ(made.digestText, PythonDigest(4321, "'p\\u00e4ss'"));

    // The first row is the good pair. The others change the pass, the code, the end or the length
    // of the digest, or the form of the code. The row with code 4322 shows that a digest belongs
    // to its code, and the one with 32 characters that a matching beginning is not enough. An
    // empty digest must not verify either.
    struct Case {
        std::string code;
        std::string digest;
        const char16_t* pass;
        bool verifies;
    } cases[] = {
        {"4321", made.digestText, u"p\u00e4ss", true},
        {"4321", made.digestText, u"pass", false},
        {"4322", made.digestText, u"p\u00e4ss", false},
        {"4321", made.digestText.substr(0, 63) + "0", u"p\u00e4ss", false},
        {"4321", made.digestText.substr(0, 32), u"p\u00e4ss", false},
        {"0000", "", u"p\u00e4ss", false},
        {"43a1", made.digestText, u"p\u00e4ss", false},
    };
    for (const Case& c : cases) {
        CZR_NuboLocalNetworkCommand_Auth received;
        received.codeText = c.code;
        received.digestText = c.digest;
        EXPECT_EQ(received.Verify(c.pass), c.verifies) << c.code << " " << c.digest;
    }
    // A code of 0 makes MakeDigest choose one itself. It must have exactly four digits, because
    // the auth payload has no separator between the code and the digest.
    CZR_NuboLocalNetworkCommand_Auth random;
    ASSERT_TRUE(random.MakeDigest(u"x", 0));
    const int code = std::stoi(random.codeText);
    EXPECT_TRUE(code >= 1000 && code <= 9999);
    // A pass that makes the digested text too long is refused.
    EXPECT_FALSE(random.MakeDigest(std::u16string(130, u'x').c_str(), 1234));
}

// ---- Transports ---------------------------------------------------------------------------------

// A browser that records what the transports send and resolves every service to this machine.
class RecordingBrowser : public CZR_LocalNetworkServerBonjour {
public:
    bool ResolveService(const CZR_LocalNetworkService& service, ServiceAddress& address) override
    {
        // Only the host is filled in. The port stays as the caller's address had it, so a
        // transport under test has to bring its own port numbers.
        resolved = service.name;
        address.host = "127.0.0.1";
        return true;
    }
    bool ConnectService(const CZR_LocalNetworkService& service) override
    {
        // Keeps the pass that came with the service, which lets a test see that the one from the
        // port settings got this far.
        connectedPass = service.passText;
        open = true;
        return true;
    }
    bool DisconnectService(int32_t) override
    {
        open = false;
        return true;
    }
    bool HasConnection() const override { return open; }
    int Send(const uint8_t* bytes, size_t length) override
    {
        // Appends, so the record is one stream over all calls until a test clears it. The full
        // length is reported as sent, so callers never see a partial send here.
        sent.append(reinterpret_cast<const char*>(bytes), length);
        return static_cast<int>(length);
    }

    std::u16string resolved;
    std::u16string connectedPass;
    std::string sent;
    bool open = false;
};

// Puts a recording browser into one of the program's holders for the test's time.
class BrowserSwap {
public:
    // Binds to the program's own holder variable by reference, so the transports and the finder
    // meet the recording browser by their normal route. Whatever the holder contained before is
    // destroyed here.
    explicit BrowserSwap(std::unique_ptr<LocalNetworkServerHolder>& holder) : m_holder(holder)
    {
        m_holder = std::make_unique<LocalNetworkServerHolder>();
        m_holder->server = std::make_unique<RecordingBrowser>();
    }
    // Leaves the holder empty and does not bring back what was there before. In the tests the swap
    // is declared before the transport, so the transport is destroyed first, while its browser
    // still exists.
    ~BrowserSwap() { m_holder.reset(); }
    // The cast holds because the constructor put a RecordingBrowser there; a test must not replace
    // the server in the holder.
    RecordingBrowser& Browser() { return static_cast<RecordingBrowser&>(*m_holder->server); }

private:
    std::unique_ptr<LocalNetworkServerHolder>& m_holder;
};

// Lists a brand in the program's catalogue for as long as the object lives. The group stores the
// address of the member, so an object of this type must stay where it was made and must not be
// copied.
class CatalogueBrand {
public:
    CatalogueBrand()
    {
        // Takes the existing group if there is one. A group created here stays behind after the
        // test, and the destructor takes out only the brand.
        m_group = CZR_NuboCutterCatalogue::FindGroup(CZR_NuboCutterCatalogue::kCatalogueGroup);
        if (!m_group)
            m_group = CZR_NuboCutterCatalogue::CreateGroup(CZR_NuboCutterCatalogue::kCatalogueGroup);
        // The ampersand has to be escaped when the key is written to the session as an attribute,
        // and turned back when the session is read.
        brand.brand_key.Assign(u"acme&co");
        brand.brand_name.Assign(u"Acme");
        m_group->AddCutter(&brand);
    }
    ~CatalogueBrand() { m_group->RemoveCutter(&brand); }

    ModelListBrand brand;

private:
    CZR_NuboCutterCatalogue* m_group = nullptr;
};

// Follows one job from Open through Write to the end of the job, and compares the sent stream as a
// whole. The stored session file and the receiving side's own Parse then confirm the same bytes in
// two other ways.
TEST(LocalNetworkTransport, CutSessionIsThePiecesByteForByteAndReadsBack)
{
    CatalogueBrand acme;
    BrowserSwap swap(GetLocalNetworkServers().cutterServices);
    CZR_NuboDevice_GenericLocalNetwork transport(&acme.brand);
    CZR_DevicePortInfo record;
    record.path.Assign(u"Desk");
    transport.SetPort(&record);
    CZR_DeviceCommSettings settings;
    settings.passText.Assign(u"pw");
    ASSERT_TRUE(transport.Open(settings));
    EXPECT_EQ(swap.Browser().connectedPass, u"pw");

    // Pairing comes first, with a code and its digest of the port's pass.
    const std::string paired = swap.Browser().sent;
    // The header is 12 characters long and announces 68 bytes: 4 for the code and 64 for the
    // hexadecimal SHA-256. The code differs from run to run, so the payload is checked by
    // verifying it instead of comparing text.
    ASSERT_EQ(paired.substr(0, 12), "cmd:auth;68;");
    CZR_NuboLocalNetworkCommand_Auth auth;
    ASSERT_TRUE(auth.Parse(reinterpret_cast<const uint8_t*>(paired.data()) + 12, 68));
    EXPECT_TRUE(auth.Verify(u"pw"));
    // Without this the comparison of the whole stream further down would begin with the pairing.
    swap.Browser().sent.clear();

    // The last piece starts with a zero byte, so its length of 5 is given explicitly; a plain
    // literal would end there. Its other bytes would break an XML attribute if they were written
    // unencoded.
    const std::vector<std::string> writes = {"IN;", "PU0,0;PD100,100;", std::string("\0\xff<\"&", 5)};
    for (const std::string& w : writes) {
        int written = 0;
        ASSERT_TRUE(transport.Write(reinterpret_cast<const uint8_t*>(w.data()), static_cast<int>(w.size()), &written));
        EXPECT_EQ(written, static_cast<int>(w.size()));
    }
    // The driver hands the session over at the end of its job.
    CZR_NuboDevice driver;
    driver.networkTransport = &transport;
    ASSERT_TRUE(driver.WaitForRemoteDone());

    CZR_NuboCutterSettings* model = acme.brand.GetCurrentSettings();
    WideStringBuffer modelName;
    acme.brand.GetCurrentModelName(modelName);
    // Each Write becomes one data element with its bytes in base64, in order and not merged: "IN;"
    // is 49 4e 3b and becomes "SU47". The passes and the speed flag are read from the brand's
    // current settings, so the expectation follows the defaults of the model.
    const std::string expected =
        std::string("<xml version=\"1.0\" encoding=\"UTF-8\">\n") + "<nubo_cut_session>\n" +
        "<cutter company=\"acme&amp;co\" model=\"" + Utf16ToUtf8(modelName.GetText() ? modelName.GetText() : u"") +
        "\" >\n" + "<settings multicut=\"" + std::to_string(model->GetTool(model->current_tool)->passes) +
        "\" software_sp=\"" + (model->use_software_speedforce ? "true" : "false") + "\" />\n" + "</cutter>\n" +
        "<data c=\"SU47\" />\n" + "<data c=\"UFUwLDA7UEQxMDAsMTAwOw==\" />\n" + "<data c=\"AP88IiY=\" />\n" +
        "</nubo_cut_session>" + "\n</xml>\n";
    const std::string head = "cmd:cutjob;" + std::to_string(expected.size()) + ";";
    // Equality with the complete record also shows that the writes themselves sent nothing. They
    // were collected until the driver's WaitForRemoteDone sent them as one message.
    EXPECT_EQ(swap.Browser().sent, head + expected);

    FilePath path;
    ASSERT_TRUE(CZR_NuboDevice_GenericLocalNetwork::GetSessionPath(path));
    const std::string file = path.GetNativePath();
    EXPECT_TRUE(RunTool({"xmllint", "--noout", file}));
    std::string decoded;
    // Decodes every c attribute of the file with Python's base64, so an error shared by this
    // program's encoder and decoder would still be seen. The values come out as hex, separated by
    // spaces.
    ASSERT_TRUE(RunTool({"/usr/bin/python3", "-c",
                         "import base64,re,sys; t=open(sys.argv[1]).read(); "
                         "print(' '.join(base64.b64decode(c).hex() for c in re.findall(r'c=\"([^\"]*)\"', t)), end='')",
                         file},
                        &decoded));
    EXPECT_EQ(decoded, "494e3b 5055302c303b50443130302c3130303b 00ff3c2226");

    CZR_NuboLocalNetworkCommand_CutJob job;
    // Parse takes the bare payload, without the "cmd:cutjob" header. The cutter it finds is
    // compared by address, so the escaped company key must have led back to the very brand
    // registered above.
    ASSERT_TRUE(job.Parse(reinterpret_cast<const uint8_t*>(expected.data()), static_cast<int32_t>(expected.size())));
    EXPECT_EQ(job.cutter, &acme.brand);
    EXPECT_EQ(job.commandTexts, writes);
    EXPECT_TRUE(transport.Close());
    EXPECT_FALSE(swap.Browser().open);
}

TEST(LocalNetworkTransport, FinderTakesTheFirstServiceTheBrowserFound)
{
    BrowserSwap swap(GetLocalNetworkServers().cutterServices);
    CZR_NuboUsb_Base finder;
    EXPECT_FALSE(finder.FindLocalNetwork(nullptr));
    // The names are added against alphabetical order, so the expected "Desk" shows that the order
    // of arrival decides.
    swap.Browser().AddService(u"Desk", u"local.", 2);
    swap.Browser().AddService(u"Attic", u"local.", 2);
    ASSERT_TRUE(finder.FindLocalNetwork(nullptr));
    ASSERT_NE(finder.GetNetworkTransport(), nullptr);
    EXPECT_EQ(finder.GetNetworkTransport()->GetPort().path.ToWString(), u"Desk");
    EXPECT_FALSE(finder.FindAirPrint()) << "no AirPrint browser";
}

// Notes the size of each piece and can make one of them fail, while the other pieces still go out
// through the base class.
class PieceRecorder : public CZR_NuboDevice_GenericAirPrint {
public:
    PieceRecorder() : CZR_NuboDevice_GenericAirPrint(nullptr) {}
    bool SendPiece(const uint8_t* data, size_t length) override
    {
        // The piece is noted before the failure check, so failAt counts from 1 and the failing
        // piece appears in the list although it is never sent. With failAt at 0 no piece fails,
        // since the list has at least one entry by then.
        pieces.push_back(length);
        if (pieces.size() == failAt)
            return false;
        return CZR_NuboDevice_GenericAirPrint::SendPiece(data, length);
    }
    std::vector<size_t> pieces;
    size_t failAt = 0;
};

// True when a connection to the port on this machine succeeds.
bool SomeoneListens(uint16_t port)
{
    nubo::net::TcpConnection probe;
    int error = 0;
    return probe.Connect("127.0.0.1", port, 1000, nullptr, error);
}

TEST(LocalNetworkTransport, AirPrintReachesPort9202AfterTwoRefusalsAndSendsPiecesOf64)
{
    // The refusals on these two ports are part of what is tested. A real listener there would take
    // the connection, and the job would go to it.
    if (SomeoneListens(9100) || SomeoneListens(9101))
        GTEST_SKIP() << "a raw printing port of this machine is in use";
    int error = 0;
    // The listener must exist before Open. The system completes the connection and holds the
    // received bytes until AcceptTcp is called further down, which is why a single thread can play
    // both ends.
    const int listener = nubo::net::ListenTcp(9202, 1, error);
    if (listener < 0)
        GTEST_SKIP() << "port 9202 is in use";
    BrowserSwap swap(GetLocalNetworkServers().airPrint);
    PieceRecorder transport;
    CZR_DevicePortInfo record;
    record.path.Assign(u"Adapter");
    transport.SetPort(&record);
    ASSERT_TRUE(transport.Open(CZR_DeviceCommSettings()));
    EXPECT_EQ(swap.Browser().resolved, u"Adapter");
    // The alphabet repeats every 26 bytes, which does not divide 64. The second piece begins with
    // 'M' (64 % 26 = 12), so swapped or lost pieces change the text.
    std::string job(130, '\0');
    for (size_t i = 0; i < job.size(); ++i)
        job[i] = static_cast<char>('A' + i % 26);
    int written = 0;
    // The split at 100 falls inside the second piece of 64. The expected sizes 64, 64 and 2
    // therefore show that the pieces are cut from the joined 130 bytes, not from each Write.
    ASSERT_TRUE(transport.Write(reinterpret_cast<const uint8_t*>(job.data()), 100, &written));
    ASSERT_TRUE(transport.Write(reinterpret_cast<const uint8_t*>(job.data()) + 100, 30, &written));
    ASSERT_TRUE(transport.SendCutSession());
    EXPECT_EQ(transport.pieces, (std::vector<size_t>{64, 64, 2}));
    // A piece that cannot be sent ends the send with false; the rest is not tried.
    transport.pieces.clear();
    transport.failAt = 2;
    // Sending again starts from the first byte, so the job is still held after a successful send.
    // The first piece really goes out and the second is refused by the recorder.
    EXPECT_FALSE(transport.SendCutSession());
    EXPECT_EQ(transport.pieces, (std::vector<size_t>{64, 64}));
    EXPECT_TRUE(transport.Close());

    int peer = -1;
    // Accepting does not wait for a peer, so it is tried up to 200 times with 10 milliseconds
    // between the tries.
    for (int i = 0; i < 200 && peer < 0; ++i) {
        peer = nubo::net::AcceptTcp(listener, error);
        if (peer < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GE(peer, 0);
    std::string got;
    char buffer[256];
    // One call may return any part of the stream, so the bytes are gathered until 130 + 64 = 194
    // have come or the tries run out.
    for (int i = 0; i < 200 && got.size() < job.size() + 64; ++i) {
        const long n = nubo::net::ReceiveNow(peer, buffer, sizeof buffer, error);
        if (n > 0)
            got.append(buffer, static_cast<size_t>(n));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(got.substr(0, job.size()), job);
    EXPECT_EQ(got.size(), job.size() + 64) << "the job, then the first piece of the failed second send";
    nubo::net::CloseSocket(peer);
    nubo::net::CloseSocket(listener);
}

// ---- The server ---------------------------------------------------------------------------------

CZR_LocalNetworkServer* g_server = nullptr;

// A window procedure gets no pointer to the server, so it goes through g_server. The range check
// takes in every message number between the two constants, which must keep their order. All other
// messages, including those sent while the window is being created, get the default handling.
LRESULT ServerWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (g_server && message >= kLocalNetworkDnsSdMessage && message <= kLocalNetworkSocketMessage) {
        g_server->HandleSocketMessage(hwnd, message, wParam, lParam);
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Gives each test a window, a server and a parser joined together. Socket and DNS-SD events reach
// the server as window messages, so nothing moves on until a test pumps them.
class LocalNetworkServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseHeadlessBackend();
        WNDCLASSEXW wc{};
        wc.lpfnWndProc = ServerWindowProc;
        wc.lpszClassName = u"NUBOLANTEST";
        RegisterClassExW(&wc);
        window = CreateWindowExW(0, u"NUBOLANTEST", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        const std::string stub =
            (std::filesystem::path(NUBO_TEST_BINARY).parent_path() / "libnubo_test_dnssd.so").string();
        // Must come before a test calls Start. Tests that need another library, or none, switch
        // again in their own body.
        nubo::net::DnsSdUseLibrary(stub.c_str());
        parser.Reset();
        parser.handler = &Collect;
        parser.handlerContext = &seen;
        server.SetServiceType(kMobileLinkServiceType);
        // Port 0 lets the system pick a free one, which BoundPort then reports, so these tests do
        // not depend on a fixed number.
        server.listenPort = 0;
        server.context = &parser;
        // A new peer starts with an empty parser, so half a message left by the one before cannot
        // run into its first bytes. The text in seen is kept.
        server.onConnected = [](void* context) {
            static_cast<Parser*>(context)->Reset();
            return 0;
        };
        server.onData = [](const uint8_t* bytes, int32_t length, void* context) {
            static_cast<Parser*>(context)->Feed(bytes, static_cast<size_t>(length));
            return 0;
        };
        g_server = &server;
    }
    void TearDown() override
    {
        // Stop comes first, while the window, the parser and the chosen DNS-SD library are all
        // still in place. The library setting is reset last and also undoes any switch made by the
        // test itself.
        server.Stop();
        g_server = nullptr;
        DestroyWindow(window);
        nubo::net::DnsSdUseLibrary(nullptr);
    }
    // Pumps the window's messages until the condition holds (a bound keeps a failure short).
    template <typename Done> bool PumpUntil(Done done)
    {
        // At most 500 rounds with 5 milliseconds of sleep, about 2.5 seconds. The condition is
        // evaluated once more on return, so a result from the last round still counts.
        for (int i = 0; i < 500 && !done(); ++i) {
            PumpMessagesUntilIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }

    HWND window = nullptr;
    CZR_LocalNetworkServerBonjour server;
    Parser parser;
    std::string seen;
};

TEST_F(LocalNetworkServerTest, PythonPeerPairsAndSendsACutJobInSmallPieces)
{
    ASSERT_TRUE(server.Start(window, CZR_LocalNetworkServer::kListen));
    EXPECT_TRUE(server.IsRegistered());
    const uint16_t port = server.BoundPort();
    ASSERT_NE(port, 0);
    const std::string session = Session("<nubo_cut_session><data c=\"SU47\" /></nubo_cut_session>");
    const std::string program =
        "import hashlib,socket,sys,time\n"
        "c=2468; d=hashlib.sha256((str(c)+str((c*7919+104729)%100000)+'pw').encode()).hexdigest().upper()\n"
        "p=(str(c)+d).encode(); s=sys.argv[2].encode()\n"
        "data=b'cmd:auth;%d;'%len(p)+p+b'cmd:cutjob;%d;'%len(s)+s\n"
        "k=socket.create_connection(('127.0.0.1',int(sys.argv[1])))\n"
        "for i in range(0,len(data),7):\n"
        "    k.sendall(data[i:i+7]); time.sleep(0.001)\n"
        "k.close()\n";
    // By the time the tool has reported success, the script has connected, sent everything and
    // closed. The server must therefore still deliver the waiting data although its peer is
    // already gone.
    ASSERT_TRUE(RunTool({"/usr/bin/python3", "-c", program, std::to_string(port), session}));
    ASSERT_TRUE(PumpUntil([&] { return seen.find("cutjob") != std::string::npos; })) << seen;
    // "auth 2468 " is 10 characters and the digest takes the next 64, which is where the offsets
    // below come from. The minus sign in the rest means that the session named no cutter.
    ASSERT_EQ(seen.substr(0, 10), "auth 2468 ");
    CZR_NuboLocalNetworkCommand_Auth auth;
    auth.codeText = "2468";
    auth.digestText = seen.substr(10, 64);
    EXPECT_TRUE(auth.Verify(u"pw"));
    EXPECT_EQ(seen.substr(10 + 64), ";cutjob - [IN;];");
    EXPECT_TRUE(PumpUntil([&] { return server.clientSocket < 0; })) << "a closed peer is forgotten";
}

// A captured pairing replays nothing, a peer that keeps failing waits a minute, and many peers
// failing together stop every pairing for that minute.
TEST(LocalNetworkPairing, AnAcceptedCodeIsNeverTakenAgainAndFailuresAreBounded)
{
    CZR_LocalNetworkServerBonjour server;
    using Clock = CZR_LocalNetworkServer::Clock;
    // All times are handed in, so hours and minutes pass without any waiting.
    const Clock::time_point start = Clock::now();
    EXPECT_TRUE(server.TakePairing("10.0.0.1", "1234", true, start));
    EXPECT_FALSE(server.TakePairing("10.0.0.1", "1234", true, start)) << "replayed on the same peer";
    EXPECT_FALSE(server.TakePairing("10.0.0.9", "1234", true, start + std::chrono::hours(5))) << "replayed later";
    EXPECT_FALSE(server.TakePairing("10.0.0.2", "2345", false, start)) << "a wrong digest";
    EXPECT_TRUE(server.TakePairing("10.0.0.2", "2345", true, start)) << "a failed code was never taken";

    // Five failures in a minute: even the right digest of a new code is refused until it is over.
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(server.TakePairing("10.0.0.3", "3000", false, start + std::chrono::seconds(i)));
    // The last failure was at 4 seconds, so the peer is still shut out at 10 and free again at 65.
    // The refused try at 10 seconds neither prolongs the wait nor uses up code 3001, which is
    // accepted afterwards.
    EXPECT_FALSE(server.MayTryPairing("10.0.0.3", start + std::chrono::seconds(10)));
    EXPECT_FALSE(server.TakePairing("10.0.0.3", "3001", true, start + std::chrono::seconds(10)));
    EXPECT_TRUE(server.MayTryPairing("10.0.0.4", start + std::chrono::seconds(10))) << "others still may";
    EXPECT_TRUE(server.TakePairing("10.0.0.3", "3001", true, start + std::chrono::seconds(65)));

    // Thirty failures of different peers in a minute close pairing for everyone for that minute.
    const Clock::time_point later = start + std::chrono::minutes(10);
    // Each address fails once, far below the five that stop a single peer, so only the count over
    // all peers can cause the refusal. Starting ten minutes later keeps the earlier failures out
    // of that count.
    for (int i = 0; i < 30; ++i)
        EXPECT_FALSE(server.TakePairing("10.0.1." + std::to_string(i), "4000", false, later));
    EXPECT_FALSE(server.TakePairing("10.0.2.1", "4001", true, later + std::chrono::seconds(1)));
    EXPECT_TRUE(server.TakePairing("10.0.2.1", "4001", true, later + std::chrono::seconds(61)));
}

// While the connected peer has paired, a second connection is turned away and the paired one keeps
// talking; once it is gone, the next peer is taken again, under its own address.
TEST_F(LocalNetworkServerTest, AConnectionThatHasNotPairedNeverEndsOneThatHas)
{
    ASSERT_TRUE(server.Start(window, CZR_LocalNetworkServer::kListen));
    const uint16_t port = server.BoundPort();
    int error = 0;
    nubo::net::TcpConnection paired;
    ASSERT_TRUE(paired.Connect("127.0.0.1", port, 1000, nullptr, error));
    ASSERT_TRUE(PumpUntil([&] { return server.clientSocket >= 0; }));
    EXPECT_EQ(server.GetPeerAddress(), "127.0.0.1");
    const int first = server.clientSocket;
    // The fixture's data callback just feeds the parser and checks no digest, so the test has to
    // set the flag itself.
    server.peerPaired = true; // as the owner sets it after a good pairing

    nubo::net::TcpConnection intruder;
    ASSERT_TRUE(intruder.Connect("127.0.0.1", port, 1000, nullptr, error));
    char byte = 0;
    size_t got = 0;
    // The intruder's connection is closed at once: it reads its end, not a timeout.
    EXPECT_TRUE(
        PumpUntil([&] { return intruder.Receive(&byte, 1, got, 1, nullptr, error) == nubo::io::IoStatus::Closed; }));
    // The same socket number, together with the message that still arrives below, shows that the
    // first connection was kept and not replaced.
    EXPECT_EQ(server.clientSocket, first);
    EXPECT_TRUE(server.peerPaired);
    const std::string still = Message("auth", "56780123456789");
    size_t sent = 0;
    ASSERT_EQ(paired.Send(still.data(), still.size(), sent, 1000, nullptr, error), nubo::io::IoStatus::Ok);
    // Compares the whole text, so it would also fail if the turned-away connection had caused a
    // command.
    EXPECT_TRUE(PumpUntil([&] { return seen == "auth 5678 0123456789;"; })) << seen;

    paired.Close();
    ASSERT_TRUE(PumpUntil([&] { return server.clientSocket < 0; }));
    EXPECT_FALSE(server.peerPaired) << "pairing holds for one connection";
    EXPECT_EQ(server.GetPeerAddress(), "");
    nubo::net::TcpConnection next;
    ASSERT_TRUE(next.Connect("127.0.0.1", port, 1000, nullptr, error));
    EXPECT_TRUE(PumpUntil([&] { return server.clientSocket >= 0; }));
    // An unpaired peer is still replaced by the one after it, as the app reconnects that way.
    nubo::net::TcpConnection after;
    ASSERT_TRUE(after.Connect("127.0.0.1", port, 1000, nullptr, error));
    EXPECT_TRUE(
        PumpUntil([&] { return next.Receive(&byte, 1, got, 1, nullptr, error) == nubo::io::IoStatus::Closed; }));
    // The number itself says nothing about which peer is connected, since the system reuses the
    // numbers of closed sockets.
    EXPECT_GE(server.clientSocket, 0);
}

TEST_F(LocalNetworkServerTest, BrowsingListsServicesAndRegistersNothing)
{
    ASSERT_TRUE(server.Start(window, CZR_LocalNetworkServer::kBrowse));
    EXPECT_FALSE(server.IsRegistered());
    EXPECT_LT(server.listenSocket, 0);
    ASSERT_TRUE(PumpUntil([&] { return !server.GetServices().empty(); }));
    LocalNetworkServerHolder holder;
    holder.server = std::make_unique<RecordingBrowser>();
    holder.server->AddService(u"Stub Service", u"local.", 1);
    CZR_DevicePortList list;
    ASSERT_TRUE(holder.ListServices(list));
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_TRUE(list.Get(0)->path.Equals(server.GetServices()[0].name.c_str(), true));
}

TEST_F(LocalNetworkServerTest, WithoutTheLibraryNothingStartsAndNoPortOpens)
{
    nubo::net::DnsSdUseLibrary("/nonexistent/libdns_sd.so.1");
    EXPECT_FALSE(server.Start(window, CZR_LocalNetworkServer::kListen | CZR_LocalNetworkServer::kBrowse));
    EXPECT_FALSE(server.IsRegistered());
    EXPECT_LT(server.listenSocket, 0);
    // With no client connected there is nobody to send to, and the call returns 0 even for a null
    // text.
    EXPECT_EQ(server.SendText(nullptr), 0);
}

TEST_F(LocalNetworkServerTest, WithTheSystemLibraryButNoDaemonNothingStarts)
{
    nubo::net::DnsSdUseLibrary(nullptr);
    if (!nubo::net::DnsSdAvailable())
        GTEST_SKIP() << "libdns_sd.so.1 is not installed";
    if (std::filesystem::exists("/run/avahi-daemon/socket"))
        GTEST_SKIP() << "an avahi-daemon runs here; the service would really be advertised";
    server.listenPort = kLocalNetworkPort;
    EXPECT_FALSE(server.Start(window, CZR_LocalNetworkServer::kListen));
    EXPECT_FALSE(server.IsRegistered());
    EXPECT_LT(server.listenSocket, 0) << "no port stays open";
    // A browse of the port lists, which has no window, gives up at once without a daemon.
    std::atomic<bool> stop{false};
    // Puts one entry in the list beforehand, so the check after the failed browse can tell a kept
    // list from an emptied one.
    server.AddService(u"Earlier", u"local.", 1);
    EXPECT_FALSE(server.BrowseFor(5000, stop));
    EXPECT_EQ(server.GetServices().size(), 1u) << "what was known stays";
    // Advertising and browsing on a network need avahi-daemon with a D-Bus of its own in a private
    // network namespace; this machine has no daemon, so that part is not run here.
    if (!std::filesystem::exists("/usr/sbin/avahi-daemon"))
        std::printf("[ SKIPPED  ] DNS-SD on a network: avahi-daemon is not installed\n");
}

// DNS-SD for real: the test runs again inside a private network with its own avahi-daemon (see
// tests/data/net/dnssd_private_network.sh), where the service is advertised, a published AirPrint
// service is browsed and resolved, and browsing alone publishes nothing.
TEST_F(LocalNetworkServerTest, OnAPrivateNetworkWithAvahi)
{
    // The variable is set only for the inner run, so this branch is the outer one: it checks the
    // tools, starts this same test through the script and returns. Without the variable in the
    // inner run, the test would start itself again and again.
    if (!std::getenv("NUBO_DNSSD_PRIVATE_NETWORK")) {
        if (!std::filesystem::exists("/usr/sbin/avahi-daemon") || !std::filesystem::exists("/usr/bin/avahi-browse"))
            GTEST_SKIP() << "DNS-SD on a network: avahi-daemon and avahi-utils are not installed";
        // Tries out whether network and mount namespaces may be created, by running a command that
        // does nothing else.
        if (!RunTool({"unshare", "-n", "-m", "true"}))
            GTEST_SKIP() << "DNS-SD on a network: no private network namespace can be made here (needs root)";
        std::string output;
        const bool passed =
            RunTool({"sh", std::string(NUBO_TEST_DATA_DIR) + "/net/dnssd_private_network.sh", "env",
                     "NUBO_DNSSD_PRIVATE_NETWORK=1", NUBO_TEST_BINARY,
                     "--gtest_filter=LocalNetworkServerTest.OnAPrivateNetworkWithAvahi"},
                    &output);
        EXPECT_TRUE(passed) << output;
        // Success of the process is not enough: GoogleTest also ends well when the inner test was
        // skipped or the filter matched nothing, but it then reports 0 passed tests.
        EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
        return;
    }
    nubo::net::DnsSdUseLibrary(nullptr);
    ASSERT_TRUE(nubo::net::DnsSdAvailable());
    server.listenPort = kLocalNetworkPort;
    ASSERT_TRUE(server.Start(window, CZR_LocalNetworkServer::kListen));
    EXPECT_TRUE(server.IsRegistered());
    std::string listed;
    // The library takes its registration through several answers, and the daemon probes the name.
    for (int i = 0; i < 10 && listed.find(";55123") == std::string::npos; ++i) {
        // About 300 milliseconds of pumping before each look. Without it the server would not
        // process the daemon's answers and the registration would not finish.
        for (int k = 0; k < 60; ++k) {
            PumpMessagesUntilIdle();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // With -p the fields are separated by semicolons, with -r the port is among them, and with
        // -t the tool ends by itself instead of watching on.
        RunTool({"avahi-browse", "-rpt", "_nubomobile._tcp"}, &listed);
    }
    EXPECT_NE(listed.find(";55123"), std::string::npos) << listed;

    // A printer adapter appears in the AirPrint browser, which advertises nothing itself.
    pid_t publisher = 0;
    std::vector<std::string> publish = {"avahi-publish", "-s", "Adapter", "_riousbprint._tcp", "9100"};
    // posix_spawnp wants an array of char pointers that ends with a null pointer. They point into
    // the strings of publish, which must stay unchanged until the call is done.
    std::vector<char*> argv;
    for (std::string& a : publish)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    ASSERT_EQ(posix_spawnp(&publisher, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    CZR_LocalNetworkServerBonjour airPrint;
    airPrint.SetServiceType(kAirPrintServiceType);
    // Both servers share one window, so the messages have to be steered to the browsing one while
    // it is under test. It is set back to the fixture's server before the end.
    g_server = &airPrint;
    ASSERT_TRUE(airPrint.Start(window, CZR_LocalNetworkServer::kBrowse));
    EXPECT_FALSE(airPrint.IsRegistered());
    ASSERT_TRUE(PumpUntil([&] { return !airPrint.GetServices().empty(); }));
    CZR_LocalNetworkService adapter;
    ASSERT_TRUE(airPrint.FindService(u"Adapter", adapter));
    ServiceAddress address;
    ASSERT_TRUE(airPrint.ResolveService(adapter, address));
    EXPECT_EQ(address.port, 9100);
    EXPECT_FALSE(address.host.empty());
    std::string printers;
    RunTool({"avahi-browse", "-pt", "_riousbprint._tcp"}, &printers);
    EXPECT_NE(printers.find(";Adapter;"), std::string::npos) << printers;
    for (size_t line = 0; line < printers.size(); line = printers.find('\n', line) + 1) {
        EXPECT_NE(printers.find(";Adapter;", line), std::string::npos) << "only the adapter: " << printers;
        // Ends the loop at a last line without a newline. Otherwise npos + 1 would wrap to 0 and
        // the loop would start again from the top.
        if (printers.find('\n', line) == std::string::npos)
            break;
    }
    airPrint.Stop();
    // The port lists' browse: on a thread of its own and without a window, it finds the adapter
    // and ends at its time limit.
    CZR_LocalNetworkServerBonjour lists;
    lists.SetServiceType(kAirPrintServiceType);
    std::atomic<bool> stop{false};
    bool browsed = false;
    std::thread browse([&] { browsed = lists.BrowseFor(700, stop); });
    // After the join, browsed can be read without a lock, since the thread that wrote it has
    // ended.
    browse.join();
    EXPECT_TRUE(browsed);
    CZR_LocalNetworkService seenByLists;
    EXPECT_TRUE(lists.FindService(u"Adapter", seenByLists));
    g_server = &server;
    // The publisher runs until it is told to stop, and waitpid then collects it so that no zombie
    // process remains.
    kill(publisher, SIGTERM);
    waitpid(publisher, nullptr, 0);
}

} // namespace

} // namespace unity_LocalNetworkTest
