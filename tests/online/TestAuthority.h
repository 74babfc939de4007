#pragma once
// A certificate authority made for one test, and a server certificate it signs for one host
// name, as PEM files in a folder of their own (removed with the object). Made afresh each
// run: no key is ever kept.
#include <string>

namespace testing_online {

class TestAuthority {
public:
    explicit TestAuthority(const std::string& hostName);
    ~TestAuthority();
    TestAuthority(const TestAuthority&) = delete;
    TestAuthority& operator=(const TestAuthority&) = delete;

    bool ok() const { return ok_; }
    std::string authorityFile() const { return folder_ + "/authority.pem"; }
    std::string certificateFile() const { return folder_ + "/server.pem"; }
    std::string keyFile() const { return folder_ + "/server-key.pem"; }

private:
    std::string folder_;
    bool ok_ = false;
};

} // namespace testing_online
