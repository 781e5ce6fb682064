/*
 * Checks the text and severity of the message classes and what CerrErrorLog does with a message it
 * is given. A message prints itself through PrintOn; Report puts that on cerr with a line end and
 * only then may throw, at once for a fatal message or at the tenth error. The count belongs to the
 * log object, so the tests create their own log and read cerr through a CerrCapture.
 */
#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

#include "CerrCapture.h"
#include "CliErrorMsg.h"
#include "GenericMsg.h"
#include "InfoMsg.h"
#include "parser/CerrErrorLog.h"
#include "parser/MopMsg.h"
#include "parser/ParseErrorMsg.h"
#include "parser/TheErrorLog.h"

using namespace Kestrum;
using namespace TestKit;

namespace {

// The text a message prints.
std::string MessageText(const Msg& msg)
{
    std::ostringstream os;
    msg.PrintOn(os);
    return os.str();
}

}  // namespace

TEST(Messages, PrintTheirFixedForms)
{
    struct Case {
        // A reference, so the messages are named locals declared ahead of the table and must live
        // as long as it does.
        const Msg& msg;
        Msg::Severity severity;
        const char* text;
    };
    GenericMsg located(Msg::Error, SourceLocation("a.cc", 3), "bad thing");
    // A default SourceLocation prints as "ksc:" where a real one gives file and line, as in
    // "a.cc:3:".
    GenericMsg unlocated(Msg::Warning, SourceLocation(), "warning: cannot initialize dynamic loader");
    CliErrorMsg cli("too many `-M' options");
    InfoMsg info("done.");
    ParseErrorMsg parse(SourceLocation("a.cc", 12), "}");
    MopMsg warning(Msg::Warning, "AppendMember() is available only in TranslateClass()");
    MopMsg fatal(Msg::Fatal, "Initialize()", "the initialization process failed.");
    MopMsg error(Msg::Error, "f()", "oops");
    const Case cases[] = {
        {located, Msg::Error, "a.cc:3: bad thing\n"},
        {unlocated, Msg::Warning, "ksc: warning: cannot initialize dynamic loader\n"},
        {cli, Msg::Fatal, "ksc: too many `-M' options\n"},
        {info, Msg::Info, "ksc: done.\n"},
        {parse, Msg::Error, "a.cc:12: parse error before `}'"},
        {warning, Msg::Warning, "ksc: MOP warning: AppendMember() is available only in TranslateClass()\n"},
        {fatal, Msg::Fatal, "ksc: MOP error: in Initialize(), the initialization process failed.\n"},
        {error, Msg::Error, "ksc: MOP error: in f(), oops\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.text, MessageText(c.msg));
        EXPECT_EQ(c.severity, c.msg.GetSeverity());
    }
}

TEST(CerrErrorLog, WritesEachMessageFollowedByALineEnd)
{
    CerrCapture capture;
    CerrErrorLog log;
    log.Report(ParseErrorMsg(SourceLocation("a.cc", 12), "}"));
    log.Report(InfoMsg("done."));
    // The parse error has no line end of its own and gets one from the log; the info message
    // already has one, so the log's makes a blank line.
    EXPECT_EQ("a.cc:12: parse error before `}'\nksc: done.\n\n", capture.Text());
}

TEST(CerrErrorLog, TenthErrorThrowsAfterBeingWritten)
{
    CerrCapture capture;
    CerrErrorLog log;
    for (int i = 0; i < 9; ++i)
        log.Report(ParseErrorMsg(SourceLocation("a.cc", i + 1), "x"));
    // Nine errors have passed without a throw; this one reaches the limit.
    EXPECT_THROW(log.Report(ParseErrorMsg(SourceLocation("a.cc", 10), "y")), TooManyErrorsException);
    EXPECT_NE(std::string::npos, capture.Text().find("a.cc:10: parse error before `y'"));
}

TEST(CerrErrorLog, WarningsAndInfosNeverCount)
{
    CerrCapture capture;
    CerrErrorLog log;
    EXPECT_NO_THROW({
        for (int i = 0; i < 50; ++i) {
            log.Report(MopMsg(Msg::Warning, "w"));
            log.Report(InfoMsg("i"));
        }
        for (int i = 0; i < 9; ++i)
            log.Report(GenericMsg(Msg::Error, SourceLocation(), "e"));
    });
    // Had any of the hundred warnings and infos counted, the throw would have come inside the
    // block above.
    EXPECT_THROW(log.Report(GenericMsg(Msg::Error, SourceLocation(), "e")), TooManyErrorsException);
}

TEST(CerrErrorLog, FatalThrowsAfterBeingWritten)
{
    CerrCapture capture;
    CerrErrorLog log;
    EXPECT_THROW(log.Report(GenericMsg(Msg::Fatal, SourceLocation(), "parse errors, exiting")),
                 FatalErrorException);
    EXPECT_EQ("ksc: parse errors, exiting\n\n", capture.Text());
}

TEST(CerrErrorLog, TheErrorLogCountsIndependentlyOfOtherLogs)
{
    CerrCapture capture;
    CerrErrorLog mine;
    ErrorLog& shared = TheErrorLog();
    EXPECT_EQ(&shared, &TheErrorLog());
    for (int i = 0; i < 5; ++i) {
        mine.Report(MopMsg(Msg::Error, "e"));
        shared.Report(MopMsg(Msg::Error, "e"));
    }
    for (int i = 0; i < 4; ++i)
        mine.Report(MopMsg(Msg::Error, "e"));
    // This log holds 5 + 4 = 9 errors by now, so this is its tenth. With a common count, the five
    // rounds of two errors each would have made ten and thrown in the first loop.
    EXPECT_THROW(mine.Report(MopMsg(Msg::Error, "e")), TooManyErrorsException);
}
