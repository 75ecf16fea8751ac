// The gateway transport's own rules, against a scripted stand-in gateway:
// which gateway calls a transfer makes, how failures map to statuses and log
// lines, how the reply files are read and removed, and how server
// certificates are judged.
#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ofxkit/net/GXNNet.h"
#include "ofxkit/security/OECoding.h"
#include "support/test_cert.h"

namespace {

struct Line {
  std::string text;
  unsigned short level;
};
std::vector<Line> g_log;
void Record(const char* text, unsigned short level, const char*) { g_log.push_back({text, level}); }

struct Progress {
  OEOpCode op;
  uintptr_t a, b;
};
std::vector<Progress> g_progress;
void RecordProgress(OEOpCode op, void* a, void* b) {
  g_progress.push_back({op, reinterpret_cast<uintptr_t>(a), reinterpret_cast<uintptr_t>(b)});
}

// What the stand-in gateway answers, and what it was asked.
struct Script {
  uint16_t openError = 0, connectResult = 0, closeResult = 0, createError = 0, addRootResult = 0, sslResult = 0,
           httpResult = 0, initiateResult = 0, cancelResult = 0, needsResult = 0;
  uint32_t needsFlag = 0;
  uint16_t completion = 0;     // the finished record's error
  bool neverFinish = false;    // pumps never finish the transfer
  bool running = false;        // initiated and not finished
  std::string body = "<OFX>reply</OFX>";
  std::string headers;
  std::string folder;          // where the reply files go
  std::vector<std::string> calls;
  GXStatusCallback callback = nullptr;
  void* context = nullptr;
};
Script* g;
NCSessionData* const kSession = reinterpret_cast<NCSessionData*>(0x5e55);
constexpr NCHandle kHandle = 77;

void Finish(uint16_t error) {
  g->running = false;
  GXStatusRecord record{};
  record.error = error;
  record.context = g->context;
  std::string reply = g->folder + "/reply", headers = g->folder + "/headers";
  std::ofstream(reply, std::ios::binary) << g->body;
  std::ofstream(headers, std::ios::binary) << g->headers;
  std::snprintf(record.replyFile, sizeof record.replyFile, "%s", reply.c_str());
  std::snprintf(record.headerFile, sizeof record.headerFile, "%s", headers.c_str());
  g->callback(GX_CALLBACK_FINISHED, &record);
}

const GXNGateway kStandIn = {
    [](uint16_t* e) -> NCSession {
      g->calls.push_back("open");
      *e = g->openError;
      return g->openError ? nullptr : kSession;
    },
    [](NCSession) -> uint16_t {
      g->calls.push_back("close");
      return g->closeResult;
    },
    [](NCSession) -> uint16_t {
      g->calls.push_back("connect");
      return g->connectResult;
    },
    [](uint16_t* e, NCSession, const char* url, const char* body, uint32_t length, const char*, GXStatusCallback cb,
       void* ctx) -> NCHandle {
      g->calls.push_back("send " + std::string(url) + " " + std::string(body, length));
      g->callback = cb;
      g->context = ctx;
      *e = g->createError;
      return kHandle;
    },
    [](uint16_t* e, NCSession, const char* url, const char*, GXStatusCallback cb, void* ctx) -> NCHandle {
      g->calls.push_back("get " + std::string(url));
      g->callback = cb;
      g->context = ctx;
      *e = g->createError;
      return kHandle;
    },
    [](NCHandle, int32_t, int32_t flag, const char* type, int32_t, int32_t, int32_t timeout) -> uint16_t {
      g->calls.push_back("http " + std::to_string(flag) + " " + (type ? type : "null") + " " +
                         std::to_string(timeout));
      return g->httpResult;
    },
    [](NCHandle, int32_t noVerify, GXCertificateCallback, int32_t seconds) -> uint16_t {
      g->calls.push_back("ssl " + std::to_string(noVerify) + " " + std::to_string(seconds));
      return g->sslResult;
    },
    [](NCSession, NCHandle) -> uint16_t {
      g->calls.push_back("initiate");
      g->running = !g->initiateResult;
      return g->initiateResult;
    },
    [](NCSession, NCHandle) -> uint16_t {
      g->calls.push_back("cancel");
      if (!g->cancelResult && g->running) Finish(GX_ERR_CANCELLED);
      return g->cancelResult;
    },
    [](NCHandle, const char*, uint16_t, uint32_t id) -> uint16_t {
      g->calls.push_back("root " + std::to_string(id));
      return g->addRootResult;
    },
    [](uint32_t* flag) -> uint16_t {
      *flag = g->needsFlag;
      return g->needsResult;
    },
    [](NCSession, uint32_t) -> uint16_t {
      if (g->neverFinish || !g->running) return 0;
      GXStatusRecord progress{};
      progress.context = g->context;
      progress.progressKind = GX_PROGRESS_RECEIVING;
      progress.valueA3 = 5;
      progress.valueB3 = 10;
      g->callback(GX_CALLBACK_PROGRESS, &progress);
      Finish(g->completion);
      return 0;
    },
};

std::string DER() {
  OEBuffer text;
  text.WriteLarge(kCertB64, static_cast<uint32_t>(std::strlen(kCertB64)));
  OEDecode decode(&text);
  const OEBuffer* der = decode.GetOutputData();
  return std::string(der->GetBufferPtr(), der->GetBufferSize());
}

class GatewayTransport : public ::testing::Test {
 protected:
  void SetUp() override {
    g = &script;
    g_log.clear();
    g_progress.clear();
    char pattern[] = "/tmp/ofxkit-gxn-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    script.folder = pattern;
    access.SetGateway(kStandIn);
    access.SetLogCallback(Record);
    access.SetSessionCallback(RecordProgress);
    ASSERT_EQ(access.InitConnection(), OE_NET_OK);
    request.reset(static_cast<GXNNetRequest*>(access.NewNetRequest()));
    script.calls.clear();
  }
  void TearDown() override {
    request.reset();
    access.EndConnection();
    EXPECT_TRUE(Files().empty()) << "temporary files left behind";
    rmdir(script.folder.c_str());
    g = nullptr;
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    if (DIR* d = opendir(script.folder.c_str())) {
      while (dirent* e = readdir(d))
        if (e->d_name[0] != '.') names.push_back(e->d_name);
      closedir(d);
    }
    return names;
  }
  bool Logged(const std::string& text, unsigned short level = 1) const {
    for (const Line& l : g_log)
      if (l.text == text && l.level == level) return true;
    return false;
  }
  OENetStatus Send(const char* url, const char* text = "<OFX>rq</OFX>") {
    OEBuffer body;
    body += text;
    return request->Send(OEString(url), &body);
  }

  Script script;
  GXNNetAccess access;
  std::unique_ptr<GXNNetRequest> request;
};

TEST_F(GatewayTransport, CallsMadeForEachKindOfTransfer) {
  // A plain GET: no roots, no SSL, no HTTP settings without a timeout.
  EXPECT_EQ(request->Get(OEString("http://bank.example/ofx")), OE_NET_OK);
  EXPECT_EQ(script.calls, (std::vector<std::string>{"get http://bank.example/ofx", "initiate"}));
  EXPECT_TRUE(Logged("GXN: Beginning get from http://bank.example/ofx"));
  EXPECT_TRUE(Logged("GXN: End get from http://bank.example/ofx, netstatus 0"));

  // A POST over HTTPS with roots and a timeout: roots in order, then SSL
  // (verification on), then the content type with the timeout.
  script.calls.clear();
  const std::string der = DER();
  ASSERT_EQ(request->AddTrustedRootBER(der.data(), static_cast<unsigned short>(der.size()), OE_ROOT_RSA_SECURE_SERVER), 1);
  ASSERT_EQ(request->AddTrustedRoot(kCertB64, static_cast<unsigned short>(std::strlen(kCertB64)), OE_ROOT_VEXA_BRANDING), 1);
  request->SetTimeout(30);
  EXPECT_EQ(Send("https://bank.example/ofx"), OE_NET_OK);
  EXPECT_EQ(script.calls, (std::vector<std::string>{"send https://bank.example/ofx <OFX>rq</OFX>", "root 4", "root 1",
                                                    "ssl 0 120", "http 1 application/x-ofx 30", "initiate"}));

  // Verification off is passed as 1; a GET with a timeout sets no type.
  script.calls.clear();
  request->SetSSLVerifyCert(0);
  EXPECT_EQ(request->Get(OEString("HTTPS://bank.example/ofx")), OE_NET_OK);
  EXPECT_EQ(script.calls[3], "ssl 1 120");
  EXPECT_EQ(script.calls[4], "http 0 null 30");

  // A "file:" address never reaches the gateway.
  script.calls.clear();
  const std::string local = script.folder + "/local.ofx";
  std::ofstream(local) << "<OFX></OFX>";
  EXPECT_EQ(request->Get(OEString(("file://" + local).c_str())), OE_NET_OK);
  EXPECT_TRUE(script.calls.empty());
  uint32_t size = 0;
  EXPECT_EQ(request->GetReplySize(size), OE_NET_OK);
  EXPECT_EQ(size, 11u);
  std::remove(local.c_str());
}

TEST_F(GatewayTransport, ReplyIsReadOnceAndItsFilesRemoved) {
  script.headers = "Content-Type: application/x-ofx\r\nX-Bad\r\nServer: ofx\r\n";
  request->SetSaveHeaders(1);
  ASSERT_EQ(Send("http://bank.example/ofx"), OE_NET_OK);
  uint32_t size = 0, http = 0, error = 9;
  EXPECT_EQ(request->GetReplySize(size), OE_NET_OK);
  EXPECT_EQ(size, script.body.size());
  EXPECT_EQ(request->GetStatus(http, error), 1);
  EXPECT_EQ(http, 200u);
  EXPECT_EQ(error, 0u);

  // Headers: the value as it stands (leading blank, trailing CR); names
  // match exactly; a line without ":" ends the search.
  OEString name("Content-Type"), value;
  EXPECT_EQ(request->GetHeader(name, value), 1);
  EXPECT_STREQ(value.c_str(), " application/x-ofx\r");
  OEString lower("content-type"), server("Server");
  EXPECT_EQ(request->GetHeader(lower, value), 0);
  EXPECT_EQ(request->GetHeader(server, value), 0);

  // Progress reached the application's session callback.
  ASSERT_FALSE(g_progress.empty());
  EXPECT_EQ(g_progress[0].op, OE_OP_RECEIVE_PROGRESS);
  EXPECT_EQ(g_progress[0].a, 5u);
  EXPECT_EQ(g_progress[0].b, 10u);

  EXPECT_EQ(Files().size(), 2u);
  OEBuffer reply;
  EXPECT_EQ(request->LoadReply(&reply), OE_NET_OK);
  EXPECT_EQ(std::string(reply.GetBufferPtr(), reply.GetBufferSize()), script.body);
  EXPECT_TRUE(Files().empty());
  OEBuffer again;
  EXPECT_EQ(request->LoadReply(&again), OE_NET_NO_REPLY);

  // Headers are not kept unless asked for.
  request->SetSaveHeaders(0);
  ASSERT_EQ(Send("http://bank.example/ofx"), OE_NET_OK);
  EXPECT_EQ(request->GetHeader(name, value), 0);
}

TEST_F(GatewayTransport, FailedTransfersMapToStatusesAndLeaveNoFiles) {
  struct Case {
    uint16_t completion;
    OENetStatus status;
    uint32_t http;
  } cases[] = {{1513, OE_NET_HTTP_CLIENT_ERROR, 404}, {1517, OE_NET_TIMEOUT, 408}, {1521, OE_NET_SERVER_BUSY, 503},
               {1531, OE_NET_NOT_CONNECTED, 200},     {1670, OE_NET_CERT_REJECTED, 200}, {1671, OE_NET_OTHER_ERROR, 200}};
  for (const Case& c : cases) {
    script.completion = c.completion;
    g_log.clear();
    EXPECT_EQ(request->Get(OEString("http://bank.example/ofx")), c.status) << c.completion;
    uint32_t http = 0, error = 0;
    EXPECT_EQ(request->GetStatus(http, error), 1);
    EXPECT_EQ(http, c.http);
    EXPECT_EQ(error, c.completion);
    EXPECT_TRUE(Logged("***GXN kGXFInished: returns " + std::to_string(c.completion)));
    uint32_t size = 0;
    EXPECT_EQ(request->GetReplySize(size), OE_NET_NO_REPLY_SIZE);
    EXPECT_TRUE(Files().empty());
  }
}

TEST_F(GatewayTransport, GatewayCallFailuresGiveFixedStatusesAndLines) {
  script.createError = 1549;
  EXPECT_EQ(request->Get(OEString("http://x/")), OE_NET_REQUEST_FAILED);
  EXPECT_TRUE(Logged("***GXN: NCGetFileRequest returns 1549"));
  EXPECT_EQ(Send("http://x/"), OE_NET_REQUEST_FAILED);
  EXPECT_TRUE(Logged("***GXN NCSendDataRequest:  1549"));
  script.createError = 0;

  script.addRootResult = 1605;
  const std::string der = DER();
  request->AddTrustedRootBER(der.data(), static_cast<unsigned short>(der.size()), OE_ROOT_VEXA_BRANDING);
  EXPECT_EQ(request->Get(OEString("https://x/")), OE_NET_ROOT_REFUSED);
  EXPECT_TRUE(Logged("***GXN NCAddTrustedRoot:  1605 (Get)"));
  script.addRootResult = 0;
  script.sslResult = 1549;
  EXPECT_EQ(Send("https://x/"), OE_NET_SSL_SETUP_FAILED);
  EXPECT_TRUE(Logged("***GXN NCSetSSLInfo:  1549 (Send)"));
  script.sslResult = 0;

  script.initiateResult = 1540;
  EXPECT_EQ(request->Get(OEString("http://x/")), OE_NET_START_FAILED);
  EXPECT_TRUE(Logged("***GXN: NCInitiate returns 1540"));
  EXPECT_EQ(Send("http://x/"), OE_NET_START_FAILED);
  EXPECT_TRUE(Logged("***GXN NCInitiate:  1540"));
  EXPECT_TRUE(Logged("GXN: End send to http://x/, netstatus 10"));
  script.initiateResult = 0;

  // A refused HTTP setting is logged and the transfer does not run.
  script.httpResult = 1549;
  request->SetTimeout(5);
  EXPECT_EQ(Send("http://x/"), OE_NET_REQUEST_FAILED);
  EXPECT_TRUE(Logged("***GXN NCSetHTTPInfo:  1549"));
  script.httpResult = 0;

  // A password in the address never reaches the log.
  g_log.clear();
  Send("http://alice:s3cret@x/ofx");
  for (const Line& l : g_log) EXPECT_EQ(l.text.find("s3cret"), std::string::npos) << l.text;
  EXPECT_TRUE(Logged("GXN: Beginning send to http://alice:(hidden)@x/ofx"));
}

TEST_F(GatewayTransport, NoPieceOfAPasswordInTheLoggedAddress) {
  // Raw "?", "/" and "#" in a password end the user part early for a hand
  // parser; the address is read the way libcurl reads it, whose query and
  // fragment are hidden too, and an address it cannot read is not shown.
  for (const char* url : {"https://alice:Sec?r3t@bank.example/ofx", "https://alice:Sec/r3t@bank.example/ofx",
                          "https://alice:Sec#r3t@bank.example/ofx", "https://alice:12?r3t@bank.example/ofx",
                          "https://bank.example/ofx?user=alice&pass=Secr3t", "https://alice:Secr3t@bank.example:8443/"}) {
    g_log.clear();
    Send(url);
    for (const Line& l : g_log) {
      EXPECT_EQ(l.text.find("r3t"), std::string::npos) << url << ": " << l.text;
      EXPECT_EQ(l.text.find("Sec"), std::string::npos) << url << ": " << l.text;
    }
  }
  EXPECT_TRUE(Logged("GXN: Beginning send to https://alice:(hidden)@bank.example:8443/"));
  g_log.clear();
  Send("https://bank.example/ofx?user=alice&pass=Secr3t");
  EXPECT_TRUE(Logged("GXN: End send to https://bank.example/ofx?(hidden), netstatus 0"));
  g_log.clear();
  Send("https://alice:Sec?r3t@bank.example/ofx");
  EXPECT_TRUE(Logged("GXN: Beginning send to (malformed address)"));
}

TEST_F(GatewayTransport, SessionOpenConnectCloseAndSetup) {
  GXNNetAccess other;
  other.SetGateway(kStandIn);
  other.SetLogCallback(Record);
  script.openError = 1699;
  EXPECT_EQ(other.InitConnection(), OE_NET_SESSION_FAILED);
  EXPECT_TRUE(Logged("***GXN: NCOpenInet returns 1699"));
  script.openError = 0;
  script.connectResult = 2200;
  EXPECT_EQ(other.InitConnection(), OE_NET_NOT_CONNECTED);
  EXPECT_TRUE(Logged("***GXN: NCConnect returns 2200"));
  script.connectResult = 0;
  EXPECT_EQ(other.InitConnection(), OE_NET_OK);
  script.calls.clear();
  EXPECT_EQ(other.InitConnection(), OE_NET_OK);  // already open and connected
  EXPECT_TRUE(script.calls.empty());
  script.closeResult = 1549;
  EXPECT_EQ(other.EndConnection(), OE_NET_CLOSE_FAILED);
  EXPECT_TRUE(Logged("***GXN: NCCloseInet returns 1549"));
  script.closeResult = 0;

  // The application's own session is neither opened nor closed.
  GXNNetAccess given;
  given.SetGateway(kStandIn);
  script.calls.clear();
  EXPECT_EQ(given.SetGlobalState(kSession), 1);
  EXPECT_EQ(given.InitConnection(), OE_NET_OK);
  EXPECT_EQ(given.EndConnection(), OE_NET_OK);
  EXPECT_EQ(script.calls, (std::vector<std::string>{"connect"}));

  uint32_t code = 0;
  script.needsFlag = 1;
  EXPECT_EQ(other.IsNetworkSetup(), 0);
  script.needsFlag = 0;
  EXPECT_EQ(other.IsNetworkSetup(), 1);
  script.needsResult = 1699;
  EXPECT_EQ(other.IsNetworkSetup(), 0);
  EXPECT_TRUE(Logged("***GXN: GX_IspConfig_NeedsToConfigure returns 1699"));
  EXPECT_EQ(other.GetStatus(code), 1);
  EXPECT_EQ(code, 1699u);
}

GXNNetRequest* g_abortee;
int g_hookCalls;
GXNWaitAction QuitAtOnce(void*) {
  ++g_hookCalls;
  return GXN_WAIT_QUIT;
}
GXNWaitAction AbortOnThirdCall(void*) {
  if (++g_hookCalls == 3) g_abortee->Abort();
  return GXN_WAIT_CONTINUE;
}

TEST_F(GatewayTransport, WaitEndsByQuitOrAbortWithoutFiles) {
  script.neverFinish = true;
  g_hookCalls = 0;
  access.SetWaitHook(QuitAtOnce, nullptr);
  EXPECT_EQ(Send("http://slow.example/"), OE_NET_OTHER_ERROR);
  EXPECT_EQ(g_hookCalls, 1);
  EXPECT_EQ(script.calls.back(), "cancel");

  g_hookCalls = 0;
  g_abortee = request.get();
  access.SetWaitHook(AbortOnThirdCall, nullptr);
  EXPECT_EQ(request->Get(OEString("http://slow.example/")), OE_NET_OTHER_ERROR);
  EXPECT_EQ(g_hookCalls, 3);
  EXPECT_TRUE(Files().empty());

  // A refused cancel is reported by Abort; with nothing running it is a no-op.
  EXPECT_EQ(request->Abort(), OE_NET_OK);
}

// Certificate checks, called as the gateway calls them during a handshake.
class CertificateCheck : public GatewayTransport {
 protected:
  unsigned short Check(unsigned long rootID, unsigned short error = 0, bool withChain = true) {
    der = DER();
    SSLCertificateChain leaf{nullptr, static_cast<uint16_t>(der.size()),
                             reinterpret_cast<const unsigned char*>(der.data())};
    SSLCertificateChain root{&leaf, static_cast<uint16_t>(der.size()),
                             reinterpret_cast<const unsigned char*>(der.data())};
    return GXNNetRequest::GXNSSLCertificateCallback(withChain ? &root : nullptr, rootID, error, request.get(), 0, 0);
  }
  std::string der;
};

TEST_F(CertificateCheck, RootsAndGatewayErrors) {
  EXPECT_EQ(Check(OE_ROOT_NONE, 1672), 1672);
  EXPECT_TRUE(Logged("***GXN: SSL certificate error: 1672"));
  EXPECT_EQ(Check(OE_ROOT_VERISIGN_CLASS3), GX_ERR_CERT_ROOT_REFUSED);
  EXPECT_TRUE(Logged("***GXN: VeriSign Class 3 PCA is not accepted as a trusted root."));
  // No roots stored: any root is acceptable.
  EXPECT_EQ(Check(OE_ROOT_NONE), 0);
  EXPECT_TRUE(Logged("GXN: Received trusted root 0 (none)", 3));
  EXPECT_EQ(Check(OE_ROOT_NONE, 0, false), GX_ERR_CERT_UNTRUSTED);

  const std::string d = DER();
  ASSERT_EQ(request->AddTrustedRootBER(d.data(), static_cast<unsigned short>(d.size()), OE_ROOT_VERISIGN_OFX_CA), 1);
  EXPECT_EQ(Check(OE_ROOT_RSA_SECURE_SERVER), GX_ERR_CERT_UNTRUSTED);
  EXPECT_EQ(Check(OE_ROOT_VERISIGN_OFX_CA), 0);
  EXPECT_TRUE(Logged("GXN: Received trusted root 2 (VeriSign OFX CA)", 3));
  // Root id 0 is not a root a certificate can be added under.
  EXPECT_EQ(request->AddTrustedRootBER(d.data(), static_cast<unsigned short>(d.size()), OE_ROOT_NONE), 0);
  EXPECT_EQ(request->AddTrustedRootBER("junk", 4, OE_ROOT_VEXA_BRANDING), 0);
}

TEST_F(CertificateCheck, ExpectedIdentities) {
  EXPECT_EQ(request->AddExpectedSSLCertID("A", 1), 1);
  EXPECT_EQ(Check(OE_ROOT_NONE), GX_ERR_CERT_UNTRUSTED);
  EXPECT_TRUE(Logged(std::string("***GXN: SSL Cert ID failure: Expecting \"A\", received \"") + kCertSha1B64 + "\""));
  EXPECT_EQ(request->AddExpectedSSLCertID("B", 1), 1);
  EXPECT_EQ(request->AddExpectedSSLCertID(kCertSha1B64, 28), 0);  // at most two
  EXPECT_EQ(Check(OE_ROOT_NONE), GX_ERR_CERT_UNTRUSTED);
  EXPECT_TRUE(Logged(std::string("***GXN: SSL Cert ID failure: Expecting \"A\" or \"B\", received \"") +
                     kCertSha1B64 + "\""));

  GXNNetRequest* fresh = static_cast<GXNNetRequest*>(access.NewNetRequest());
  request.reset(fresh);
  EXPECT_EQ(request->AddExpectedSSLCertID("A", 1), 1);
  EXPECT_EQ(request->AddExpectedSSLCertID(kCertSha1B64, 28), 1);
  EXPECT_EQ(Check(OE_ROOT_NONE), 0);

  EXPECT_EQ(request->AddExpectedSSLCertName(OEString("ofx.example.com")), 1);
  EXPECT_EQ(request->AddExpectedSSLCertName(OEString("ofx2.example.com")), 1);
  EXPECT_EQ(request->AddExpectedSSLCertName(OEString("ofx3.example.com")), 0);
  EXPECT_EQ(request->IsAnExpectedSSLCertName(OEString("ofx2.example.com")), 1);
  EXPECT_EQ(request->IsAnExpectedSSLCertName(OEString("OFX2.example.com")), 0);
}

}  // namespace
