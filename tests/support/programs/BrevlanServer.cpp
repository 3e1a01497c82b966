// A stand-in media server for the shell's tests and the demo. It behaves as a real server must
// towards the shell: it writes its process file, posts "com.brevlan.ready" to every top-level X
// window, serves a few pages on 127.0.0.1 and ends when its standard input ends. Its arguments
// (from app/srv.arg) choose how it misbehaves:
//   --record=PATH        write {"pid","argv","cwd","fds"} as JSON to PATH first
//   --ready-delay=MS     wait before writing the process file and posting the message
//   --pidfile=good|bad|none  process file with a valid port, with a bad port, or none at all
//   --no-ready           never post the ready message
//   --stderr=TEXT        write TEXT to standard error at start ("\n" in TEXT is a line feed)
//   --flood=BYTES        write BYTES to standard output and to standard error before getting ready
//   --exit-now           end right after getting ready (or after the above when --no-ready)
//   --exit-code=N        exit code when ending (default 0)
//   --ignore-eof         keep running after standard input ends
//   --ignore-hup         ignore the hang-up signal
//   --pages=DIR          serve the files below DIR (a sample page set) before the built-in pages
// Requests for paths below /held/ get no answer until the server ends: a page load that never
// commits. A request for /redirect?to=ADDRESS is sent on to ADDRESS (302, the address as written).
// A page file with a file of its name and ".headers" beside it is sent with that file's lines
// ("Name: value") as headers.

#include "ReadyMessage.h"

#include <Poco/JSON/Array.h>
#include <Poco/JSON/Object.h>
#include <Poco/Net/HTTPRequestHandler.h>
#include <Poco/Net/HTTPRequestHandlerFactory.h>
#include <Poco/Net/HTTPServer.h>
#include <Poco/Net/HTTPServerParams.h>
#include <Poco/Net/HTTPServerRequest.h>
#include <Poco/Net/HTTPServerResponse.h>
#include <Poco/Net/ServerSocket.h>

#include <dirent.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Options {
  std::string record;
  int readyDelayMs = 0;
  std::string pidfile = "good";
  bool ready = true;
  std::string stderrText;
  long flood = 0;
  bool exitNow = false;
  int exitCode = 0;
  bool ignoreEof = false;
  bool ignoreHup = false;
  std::string pages;
};

std::string decodeLineFeeds(std::string text)
{
  for (std::string::size_type at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1))
    text.replace(at, 2, "\n");
  return text;
}

bool takeValue(const std::string& argument, const std::string& name, std::string& value)
{
  if (argument.compare(0, name.size() + 1, name + "=") != 0)
    return false;
  value = argument.substr(name.size() + 1);
  return true;
}

Options parseOptions(const std::vector<std::string>& arguments)
{
  Options options;
  std::string value;
  for (const std::string& argument : arguments) {
    if (takeValue(argument, "--record", value))
      options.record = value;
    else if (takeValue(argument, "--ready-delay", value))
      options.readyDelayMs = std::stoi(value);
    else if (takeValue(argument, "--pidfile", value))
      options.pidfile = value;
    else if (takeValue(argument, "--stderr", value))
      options.stderrText = decodeLineFeeds(value);
    else if (takeValue(argument, "--flood", value))
      options.flood = std::stol(value);
    else if (takeValue(argument, "--pages", value))
      options.pages = value;
    else if (takeValue(argument, "--exit-code", value))
      options.exitCode = std::stoi(value);
    else if (argument == "--no-ready")
      options.ready = false;
    else if (argument == "--exit-now")
      options.exitNow = true;
    else if (argument == "--ignore-eof")
      options.ignoreEof = true;
    else if (argument == "--ignore-hup")
      options.ignoreHup = true;
  }
  return options;
}

// The descriptors this process was started with (the listing's own left out).
Poco::JSON::Array openDescriptors()
{
  Poco::JSON::Array descriptors;
  DIR* listing = ::opendir("/proc/self/fd");
  if (listing == nullptr)
    return descriptors;
  while (const dirent* entry = ::readdir(listing)) {
    if (entry->d_name[0] != '.' && std::atoi(entry->d_name) != ::dirfd(listing))
      descriptors.add(std::atoi(entry->d_name));
  }
  ::closedir(listing);
  return descriptors;
}

void record(const std::string& path, const std::vector<std::string>& arguments)
{
  Poco::JSON::Object object;
  Poco::JSON::Array argv;
  for (const std::string& argument : arguments)
    argv.add(argument);
  object.set("pid", static_cast<long>(::getpid()));
  object.set("fds", openDescriptors());
  object.set("argv", argv);
  char cwd[4096];
  object.set("cwd", std::string(::getcwd(cwd, sizeof cwd) != nullptr ? cwd : ""));
  const std::string temporary = path + ".part";
  {
    std::ofstream file(temporary);
    object.stringify(file);
  }
  std::rename(temporary.c_str(), path.c_str());
}

// The folder the shell reads process files from: $XDG_RUNTIME_DIR/Brevlan, else /tmp/Brevlan-<uid>.
std::string dataFolder()
{
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string folder = runtime != nullptr && runtime[0] == '/' ? std::string(runtime) + "/Brevlan"
                                                                     : "/tmp/Brevlan-" + std::to_string(::getuid());
  ::mkdir(folder.c_str(), 0700);
  return folder;
}

std::string processFilePath()
{
  return dataFolder() + "/BrevlanServer." + std::to_string(::getpid());
}

std::string userName()
{
  const passwd* entry = ::getpwuid(::getuid());
  return entry != nullptr ? entry->pw_name : "user";
}

void writeProcessFile(const std::string& kind, unsigned short port)
{
  if (kind == "none")
    return;
  const std::string path = processFilePath();
  const std::string temporary = path + ".part";
  {
    std::ofstream file(temporary);
    file << "; process file of the test media server\n[server]\n";
    if (kind == "bad")
      file << "httpPort=" << port << "x\n";
    else
      file << "httpPort = " << port << "\n";
    file << "logFile=" << dataFolder() << "/server.log\n";
    file << "userName=" << userName() << "\n";
  }
  std::rename(temporary.c_str(), path.c_str());
}

// The registered window message, as the agent's broadcast posts it: to every child of the root.
void postReadyMessage()
{
  testsupport::postWindowMessage("", "com.brevlan.ready");
}

void flood(long bytes)
{
  if (bytes <= 0)
    return;
  const std::string block(4096, 'x');
  for (long written = 0; written < bytes; written += static_cast<long>(block.size())) {
    std::cout << block;
    std::cerr << block;
  }
  std::cout << std::flush;
  std::cerr << "\nflood end\n" << std::flush;
}

std::string contentTypeOf(const std::string& path)
{
  const std::string::size_type dot = path.rfind('.');
  const std::string extension = dot == std::string::npos ? std::string() : path.substr(dot);
  if (extension == ".html")
    return "text/html; charset=utf-8";
  if (extension == ".js")
    return "text/javascript; charset=utf-8";
  if (extension == ".css")
    return "text/css; charset=utf-8";
  return "application/octet-stream";
}

void addHeaders(const std::string& headersFile, Poco::Net::HTTPServerResponse& response)
{
  std::ifstream lines(headersFile);
  std::string line;
  while (std::getline(lines, line)) {
    const std::string::size_type colon = line.find(':');
    if (colon == std::string::npos)
      continue;
    const std::string::size_type value = line.find_first_not_of(' ', colon + 1);
    response.add(line.substr(0, colon), value == std::string::npos ? std::string() : line.substr(value));
  }
}

// A file of the page folder named by the request path; paths that climb out of it are refused.
bool sendPageFile(const std::string& folder, const std::string& path, Poco::Net::HTTPServerResponse& response)
{
  if (folder.empty() || path.empty() || path[0] != '/' || path.find("..") != std::string::npos)
    return false;
  std::ifstream file(folder + path, std::ios::binary);
  struct stat info {};
  if (!file || ::stat((folder + path).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    return false;
  response.setContentType(contentTypeOf(path));
  addHeaders(folder + path + ".headers", response);
  response.send() << file.rdbuf();
  return true;
}

// Held requests wait here until the server ends.
std::mutex heldMutex;
std::condition_variable heldRelease;
bool ending = false;

void holdUntilTheEnd()
{
  std::unique_lock<std::mutex> lock(heldMutex);
  heldRelease.wait(lock, [] { return ending; });
}

void releaseHeldRequests()
{
  {
    const std::lock_guard<std::mutex> lock(heldMutex);
    ending = true;
  }
  heldRelease.notify_all();
}

class PageHandler : public Poco::Net::HTTPRequestHandler {
public:
  explicit PageHandler(const std::string& pageFolder) : pageFolder(pageFolder) {}

  void handleRequest(Poco::Net::HTTPServerRequest& request, Poco::Net::HTTPServerResponse& response) override
  {
    const std::string path = request.getURI().substr(0, request.getURI().find('?'));
    if (path.compare(0, 6, "/held/") == 0) {
      holdUntilTheEnd();
      return;
    }
    const std::string redirect = "/redirect?to=";
    if (request.getURI().compare(0, redirect.size(), redirect) == 0) {
      response.redirect(request.getURI().substr(redirect.size()), Poco::Net::HTTPResponse::HTTP_FOUND);
      return;
    }
    if (sendPageFile(pageFolder, path, response))
      return;
    const std::vector<std::string> pages = {"/face/index.html", "/face/prefs.html", "/face/minfo.html",
                                            "/face/about.html"};
    for (const std::string& page : pages) {
      if (path != page)
        continue;
      response.setContentType("text/html; charset=utf-8");
      response.send() << "<!DOCTYPE html><html><head><title>Test server " << page
                      << "</title></head><body><h1>Test media server</h1><p id=\"page\">" << page
                      << "</p></body></html>\n";
      return;
    }
    response.setStatus(Poco::Net::HTTPResponse::HTTP_NOT_FOUND);
    response.send() << "not found\n";
  }

private:
  const std::string pageFolder;
};

class PageFactory : public Poco::Net::HTTPRequestHandlerFactory {
public:
  explicit PageFactory(const std::string& pageFolder) : pageFolder(pageFolder) {}

  Poco::Net::HTTPRequestHandler* createRequestHandler(const Poco::Net::HTTPServerRequest&) override
  {
    return new PageHandler(pageFolder);
  }

private:
  const std::string pageFolder;
};

void waitForEndOfInput()
{
  char buffer[4096];
  while (::read(0, buffer, sizeof buffer) > 0) {
  }
}

}  // namespace

int main(int argc, char** argv)
{
  const std::vector<std::string> arguments(argv, argv + argc);
  const Options options = parseOptions(arguments);
  if (!options.record.empty())
    record(options.record, arguments);
  if (options.ignoreHup)
    ::signal(SIGHUP, SIG_IGN);
  if (!options.stderrText.empty())
    std::cerr << options.stderrText << std::flush;
  flood(options.flood);

  Poco::Net::ServerSocket socket(Poco::Net::SocketAddress("127.0.0.1", 0));
  const unsigned short port = socket.address().port();
  Poco::Net::HTTPServer server(new PageFactory(options.pages), socket, new Poco::Net::HTTPServerParams);
  server.start();

  std::this_thread::sleep_for(std::chrono::milliseconds(options.readyDelayMs));
  writeProcessFile(options.pidfile, port);
  if (options.ready)
    postReadyMessage();
  if (!options.exitNow) {
    waitForEndOfInput();
    while (options.ignoreEof)
      ::pause();
  }
  releaseHeldRequests();
  server.stop();
  std::remove(processFilePath().c_str());
  return options.exitCode;
}
