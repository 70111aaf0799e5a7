// A loopback FTP server for the FTP tests: Debian's interpreter runs the committed script
// tests/diagnostics/data/ftps_server.py, which serves `root` to one account on 127.0.0.1 at a
// free port (explicit TLS with a throw-away CA written to caFile, or clear text with `plain`).
// The process is killed and reaped with the object.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace qvtest {

class FtpServerProcess {
public:
    FtpServerProcess(const std::string& folder, const std::string& user, const std::string& password,
                     bool plain = false)
        : root(folder + "/root"), caFile(folder + "/ca.pem") {
        std::filesystem::create_directories(root);
        int out[2];
        if (pipe(out) != 0) return;
        const std::string script = std::string(QV_SOURCE_DIR) + "/tests/diagnostics/data/ftps_server.py";
        std::vector<std::string> args = {"/usr/bin/python3", script,   "--root",   root,  "--user", user,
                                         "--password",       password, "--ca-out", caFile};
        if (plain) args.push_back("--plain");
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            // The server's own session log is not part of the test's output.
            const int quiet = open("/dev/null", O_WRONLY);
            if (quiet >= 0) dup2(quiet, 2);
            close(out[0]);
            close(out[1]);
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        FILE* stream = fdopen(out[0], "r");
        char line[64] = {0};
        if (stream && fgets(line, sizeof line, stream)) std::sscanf(line, "PORT %d", &port);
        if (stream) fclose(stream);
    }
    ~FtpServerProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    FtpServerProcess(const FtpServerProcess&) = delete;
    FtpServerProcess& operator=(const FtpServerProcess&) = delete;

    bool ok() const { return port > 0; }
    std::string Url(const std::string& path) const { return "ftp://127.0.0.1:" + std::to_string(port) + "/" + path; }

    std::string root;
    std::string caFile;
    int port = 0;

private:
    pid_t pid_ = -1;
};

}  // namespace qvtest
