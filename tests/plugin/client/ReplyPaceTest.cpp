// The pace a reply is held to, against the loopback server over HTTP and
// HTTPS: a reply that trickles, each few bytes soon after the last, fails
// the call at the idle limit however long it would take to finish (over
// HTTPS too when each byte comes in a record of its own, which makes far
// more traffic than reply), and the session goes on; a reply that keeps
// moving at a real rate is read to its end, however much longer than the
// limit it takes.
#include "ClientTestSupport.h"

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

const PMString kItem("{A1B2C3D4-0000-4000-8000-000000000013}");

// A GetItemNameByID reply whose result is "{{fill}}", sent by the loopback
// server piece by piece with a pause after each.
std::string PiecesRule(const std::string& fill, size_t fillCount, size_t piece, double pause) {
    const std::string body =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" "
        "xmlns:ns1=\"http://www.layonet.com/layonetservice/\"><env:Body>"
        "<ns1:GetItemNameByIDResponse><ns1:GetItemNameByIDResult>{{fill}}"
        "</ns1:GetItemNameByIDResult></ns1:GetItemNameByIDResponse></env:Body></env:Envelope>";
    return "{\"kind\":\"raw\",\"operation\":\"GetItemNameByID\",\"status\":200,"
           "\"headers\":[[\"Content-Type\",\"application/soap+xml; charset=utf-8\"]],"
           "\"body\":" +
           JsonString(body) + ",\"fill\":" + JsonString(fill) +
           ",\"fill_count\":" + std::to_string(fillCount) +
           ",\"split_chunk\":" + std::to_string(piece) +
           ",\"split_pause\":" + std::to_string(pause) + "}";
}

// The proxy's idle limit for one case, set back to the usual one at the end.
class IdleLimit {
public:
    IdleLimit(TCorvantis* facade, int seconds) : fFacade(facade) {
        facade->GetProxy().SetIdleLimit(seconds);
    }
    ~IdleLimit() { fFacade->GetProxy().SetIdleLimit(LayonetServiceSoapProxy::kDefaultIdleSeconds); }

private:
    TCorvantis* fFacade;
};

} // namespace

TEST_F(ClientTest, ATricklingReplyFailsAtTheIdleLimitOverHttpAndHttps) {
    SetCAFile(server.CAFile());
    struct PaceCase {
        const char* name;
        bool tls;
        size_t fillCount; // a name of that many "x"
        size_t piece;
        double pause;
        int limit;
        bool read;
    };
    // A trickle of a byte every 50 or 100 ms would take 15 or 30 s to
    // finish. Over https the rule counts the reply's bytes, not the
    // encryption's: a TLS record of one byte brings some twenty bytes off
    // the wire, so a record every 10 ms carries two kilobytes a second while
    // it delivers a hundred bytes, and would take some ten seconds.
    const PaceCase cases[] = {
        {"a trickle over http", false, 9, 1, 0.05, 1, false},
        {"a trickle over https", true, 9, 1, 0.1, 1, false},
        {"a trickle over http, a byte every 10 ms", false, 700, 1, 0.01, 1, false},
        {"a trickle over https, a record of one byte every 10 ms", true, 700, 1, 0.01, 1, false},
        {"slow but moving over http", false, 12000, 1100, 0.3, 2, true},
        {"slow but moving over https", true, 12000, 1100, 0.3, 2, true},
    };
    for (const PaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string url = c.tls ? server.HttpsURL() : server.HttpURL();
        ASSERT_TRUE(LogIn(url));
        TCorvantis* f = Facade(url);
        server.Fail(PiecesRule("x", c.fillCount, c.piece, c.pause));
        IdleLimit limit(f, c.limit);
        const auto start = Clock::now();
        PMString name = f->GetItemNameByID(kItem);
        const auto took = Clock::now() - start;
        if (c.read) {
            EXPECT_EQ(Text(name), std::string(c.fillCount, 'x'));
            EXPECT_FALSE(f->LastCallFailed());
            // It took longer than the limit: the pace, not the whole time, counts.
            EXPECT_GT(took, std::chrono::seconds(c.limit));
        } else {
            EXPECT_TRUE(name.IsEmpty()) << Text(name);
            EXPECT_TRUE(f->LastCallFailed());
            // As for a reply that stops: its body held no reply element,
            // and the status is the call's result.
            EXPECT_EQ(f->GetLastCallResult(), 200);
            EXPECT_LT(took, std::chrono::seconds(5 * c.limit));
        }
        // The session goes on.
        EXPECT_EQ(Text(f->GetItemNameByID(kItem)), "Catalogue");
    }
}

// A reply the pace rule stops inside its value hands on none of it: the
// name's first few hundred characters have come when the reply stalls.
TEST_F(ClientTest, AReplyStoppedInsideItsValueGivesTheDefault) {
    ASSERT_TRUE(LogIn());
    TCorvantis* f = Facade();
    server.Fail(PiecesRule("x", 8192, 700, 3));
    {
        IdleLimit limit(f, 1);
        PMString name = f->GetItemNameByID(kItem);
        EXPECT_TRUE(name.IsEmpty()) << name.CharCount() << " characters";
        EXPECT_TRUE(f->LastCallFailed());
    }
    EXPECT_EQ(Text(f->GetItemNameByID(kItem)), "Catalogue");
}
