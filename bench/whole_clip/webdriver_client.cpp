// Each request opens its own connection and reads the answer to the close.
#include "bench/whole_clip/webdriver_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <thread>

namespace tavrinel::bench {
namespace {

// 600,000 ms, ten minutes. It is set as the session's script timeout in the constructor, so long
// asynchronous scripts are not cut off sooner.
constexpr int kScriptMilliseconds = 600'000;

// Binds port 0 on loopback, reads back the port the system assigned, and closes the socket so the
// driver can bind that port itself.
int free_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        throw std::runtime_error("no free port for the driver");
    }
    ::close(fd);
    return ntohs(address.sin_port);
}

// The body of one HTTP exchange, or none when nothing listens yet.
std::optional<std::string> exchange(int port, const std::string& request) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    for (std::size_t sent = 0; sent < request.size();) {
        // MSG_NOSIGNAL keeps a peer that has closed from raising SIGPIPE in this process.
        const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += static_cast<std::size_t>(n);
    }
    std::string answer;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // An answer without a header end yields an empty body rather than nullopt.
    const std::size_t body = answer.find("\r\n\r\n");
    if (body == std::string::npos)
        return std::string();
    const std::string headers = answer.substr(0, body);
    std::string rest = answer.substr(body + 4);
    // Any header containing "chunked" switches to chunk decoding.
    if (headers.find("chunked") == std::string::npos)
        return rest;
    std::string decoded;
    for (std::size_t at = 0;;) {
        // Each chunk is a hex size line, CRLF, the data, then CRLF. For example, "1a\r\n" is
        // followed by 26 bytes, and the next size line starts 26 + 4 bytes after this one's text.
        // A zero size ends the body.
        const std::size_t line_end = rest.find("\r\n", at);
        if (line_end == std::string::npos)
            break;
        const std::size_t size = std::stoul(rest.substr(at, line_end - at), nullptr, 16);
        if (size == 0)
            break;
        decoded.append(rest, line_end + 2, size);
        at = line_end + 2 + size + 2;
    }
    return decoded;
}

}  // namespace

// port_ is declared before driver_, so the lambda below already sees the chosen port.
WebDriverSession::WebDriverSession(const std::string& program,
                                   const test::EnvironmentChanges& environment)
    : port_(free_port()), driver_([&] {
          auto started =
              test::Peer::start({"/usr/bin/WebKitWebDriver", "--port=" + std::to_string(port_)},
                                environment, test::PeerOutput::kNone);
          if (!started.ok())
              throw std::runtime_error(started.error());
          return std::move(started).value();
      }()) {
    // The loop polls /status every 50 ms and gives up after 60 seconds.
    const auto since = std::chrono::steady_clock::now();
    while (
        !exchange(port_, "GET /status HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n\r\n")) {
        if (std::chrono::steady_clock::now() - since > std::chrono::seconds(60))
            throw std::runtime_error("the driver does not listen");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // These browser options make the driver start `program` itself with --automation.
    const nlohmann::json capabilities = {
        {"capabilities",
         {{"alwaysMatch",
           {{"browserName", "Tavrinel"},
            {"webkitgtk:browserOptions",
             {{"binary", program}, {"args", nlohmann::json::array({"--automation"})}}}}}}}};
    const nlohmann::json created = request("POST", "/session", capabilities);
    // The session id forms the path of every later request.
    session_ = created.at("value").at("sessionId").get<std::string>();
    request("POST", "/session/" + session_ + "/timeouts", {{"script", kScriptMilliseconds}});
}

// The session is deleted before the driver stops. Exceptions are swallowed so the destructor never
// throws.
WebDriverSession::~WebDriverSession() {
    try {
        request("DELETE", "/session/" + session_, nullptr);
    } catch (...) {
    }
    driver_.stop();
}

nlohmann::json WebDriverSession::run_async(const std::string& script, const nlohmann::json& args) {
    const nlohmann::json answer = request("POST", "/session/" + session_ + "/execute/async",
                                          {{"script", script}, {"args", args}});
    return answer.at("value");
}

// A null body sends an empty payload with Content-Length 0. The call throws when the connection
// fails, when the answer is not JSON (parse with exceptions off returns a discarded value), or
// when the "value" object holds an "error".
nlohmann::json WebDriverSession::request(const std::string& method, const std::string& path,
                                         const nlohmann::json& body) {
    const std::string payload = body.is_null() ? "" : body.dump();
    const std::string text = method + " " + path +
                             " HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/json\r\n"
                             "Content-Length: " +
                             std::to_string(payload.size()) + "\r\nConnection: close\r\n\r\n" +
                             payload;
    const std::optional<std::string> answer = exchange(port_, text);
    if (!answer)
        throw std::runtime_error("the driver went away");
    nlohmann::json parsed = nlohmann::json::parse(*answer, nullptr, false);
    if (parsed.is_discarded())
        throw std::runtime_error("the driver answered " + answer->substr(0, 200));
    if (parsed.contains("value") && parsed["value"].is_object() &&
        parsed["value"].contains("error"))
        throw std::runtime_error("driver error: " + parsed["value"].dump().substr(0, 400));
    return parsed;
}

}  // namespace tavrinel::bench
