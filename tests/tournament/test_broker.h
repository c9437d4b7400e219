// SPDX-License-Identifier: GPL-3.0-or-later
// A real mosquitto of the test's own on 127.0.0.1: a port the system chose, users made
// with mosquitto_passwd and an ACL like the sample's (each board writes only its own
// topics and reads the command topic; only the hall writes commands). Started as root,
// mosquitto drops to its own user, so its folder and files are readable by everyone.
// With TLS the test makes a throw-away authority and a certificate for 127.0.0.1 signed
// by it, and a second authority that signed nothing of this broker's.
#pragma once
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

inline constexpr const char* kTestEvent = "test大会";
inline constexpr const char* kHallPassword = "hall-secret";

inline std::string BoardUser(int board)
{
    return "board" + std::to_string(board);
}

inline std::string BoardPassword(int board)
{
    return "pw-" + std::to_string(board);
}

class TestBroker {
public:
    static bool Available() { return access("/usr/sbin/mosquitto", X_OK) == 0 && access("/usr/bin/mosquitto_passwd", X_OK) == 0; }
    static bool TlsAvailable() { return Available() && access("/usr/bin/openssl", X_OK) == 0; }

    explicit TestBroker(int boards, bool tls = false) : tls_(tls)
    {
        folder_ = std::filesystem::temp_directory_path() / ("kurenai_broker_" + std::to_string(getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        chmod(folder_.c_str(), 0755);
        const std::string passwd = (folder_ / "passwd").string();
        AddUser(passwd, "hall", kHallPassword, true);
        AddUser(passwd, "viewer", "viewer-pw", false);
        std::ofstream acl(folder_ / "acl");
        acl << "user hall\ntopic readwrite kurenai/#\n\nuser viewer\ntopic read kurenai/+/boards/#\n\n";
        for (int b = 1; b <= boards; ++b) {
            AddUser(passwd, BoardUser(b), BoardPassword(b), false);
            acl << "user " << BoardUser(b) << "\ntopic readwrite kurenai/" << kTestEvent << "/boards/" << b
                << "/#\ntopic read kurenai/" << kTestEvent << "/command\n\n";
        }
        acl.close();
        chmod(passwd.c_str(), 0644);
        chmod((folder_ / "acl").c_str(), 0644);
        if (tls_)
            MakeCertificates();
        port_ = FreePort();
        Start();
    }

    ~TestBroker()
    {
        Stop();
        std::filesystem::remove_all(folder_);
    }

    int Port() const { return port_; }
    // The authority that signed the broker's certificate, and one that did not.
    std::string CaFile() const { return (folder_ / "ca.pem").string(); }
    std::string OtherCaFile() const { return (folder_ / "other-ca.pem").string(); }

    // Ends the broker as a crash would (its clients see the connection drop).
    void Stop()
    {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    // On the same port, with nothing retained (no persistence): whatever the broker
    // holds afterwards was published again by the clients.
    void Start()
    {
        std::ofstream conf(folder_ / "mosquitto.conf");
        conf << "listener " << port_ << " 127.0.0.1\nallow_anonymous false\npersistence false\n"
             << "password_file " << (folder_ / "passwd").string() << "\nacl_file " << (folder_ / "acl").string()
             << "\nlog_dest none\n";
        if (tls_)
            conf << "cafile " << CaFile() << "\ncertfile " << (folder_ / "server.pem").string() << "\nkeyfile "
                 << (folder_ / "server.key").string() << "\n";
        conf.close();
        chmod((folder_ / "mosquitto.conf").c_str(), 0644);
        for (int attempt = 0; attempt < 50; ++attempt) {
            pid_ = fork();
            if (pid_ == 0) {
                execl("/usr/sbin/mosquitto", "mosquitto", "-c", (folder_ / "mosquitto.conf").c_str(), nullptr);
                _exit(127);
            }
            if (WaitListening())
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ADD_FAILURE() << "mosquitto did not start on port " << port_;
    }

private:
    static int FreePort()
    {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
        close(s);
        return ntohs(a.sin_port);
    }

    bool WaitListening()
    {
        for (int i = 0; i < 100; ++i) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return false;
            }
            const int s = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            a.sin_port = htons(static_cast<uint16_t>(port_));
            const bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
            close(s);
            if (ok)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    void Run(const std::string& cmd)
    {
        ASSERT_EQ(std::system((cmd + " >/dev/null 2>&1").c_str()), 0) << cmd;
    }

    // Small EC keys, made in a fraction of a second; valid for two days.
    void MakeCertificates()
    {
        const std::string f = "'" + folder_.string() + "/";
        const std::string key = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
        Run("openssl req -x509" + key + " -keyout " + f + "ca.key' -out " + f + "ca.pem' -days 2 -subj '/CN=kurenai test CA'");
        Run("openssl req -x509" + key + " -keyout " + f + "other-ca.key' -out " + f +
            "other-ca.pem' -days 2 -subj '/CN=kurenai other CA'");
        Run("openssl req" + key + " -keyout " + f + "server.key' -out " + f + "server.csr' -subj '/CN=127.0.0.1'");
        std::ofstream(folder_ / "server.ext") << "subjectAltName=IP:127.0.0.1\n";
        Run("openssl x509 -req -in " + f + "server.csr' -CA " + f + "ca.pem' -CAkey " + f + "ca.key' -CAcreateserial -out " +
            f + "server.pem' -days 2 -extfile " + f + "server.ext'");
        for (const char* name : {"ca.pem", "other-ca.pem", "server.pem", "server.key"})
            chmod((folder_ / name).c_str(), 0644); // a throw-away key the broker's own user must read
    }

    void AddUser(const std::string& file, const std::string& user, const std::string& password, bool create)
    {
        const std::string cmd = std::string("mosquitto_passwd ") + (create ? "-c " : "") + "-b '" + file + "' '" + user +
                                "' '" + password + "' 2>/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }

    std::filesystem::path folder_;
    bool tls_ = false;
    int port_ = 0;
    pid_t pid_ = -1;
};
