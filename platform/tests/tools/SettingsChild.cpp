// A second process for the settings store tests: it writes and reads the store that
// DORVANE_REGISTRY names, as another running program would.
//   set <name> sz|dword|hex <value>   get <name>   many <prefix> <count>
//   churn <size>: writes a binary value of <size> bytes again and again, printing each round
//   limited <file size limit> <size> die|ignore: writes a value beyond the file size limit
//   unwritten <file size limit>: writes beyond the limit twice, within it once, beyond it again,
//     printing after each the error of the change not written that is taken then, or "none"
//   as <uid> <gid> <command ...>: gives itself up to that user and group first. Done here, once
//     started, so that the user need not reach the folder this program and its libraries lie in.
#include "platform/system/Registry.h"
#include "platform/system/SysError.h"

#include <QByteArray>
#include <QString>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <grp.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace plat;

namespace {

const char16_t* const kKey = u"Software\\Halvenar\\Test";

HKEY openKey()
{
    HKEY key = nullptr;
    const LONG rc =
        RegCreateKeyEx(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (rc != ERROR_SUCCESS) {
        std::printf("error %d\n", int(rc));
        std::exit(2);
    }
    return key;
}

std::u16string wide(const char* s)
{
    const QString q = QString::fromUtf8(s);
    return std::u16string(reinterpret_cast<const char16_t*>(q.utf16()), std::size_t(q.size()));
}

LONG setBytes(HKEY key, const char* name, DWORD type, const QByteArray& bytes)
{
    return RegSetValueEx(key, wide(name).c_str(), 0, type, reinterpret_cast<const BYTE*>(bytes.constData()),
                         DWORD(bytes.size()));
}

int set(const char* name, const char* type, const char* value)
{
    QByteArray bytes;
    DWORD t = REG_BINARY;
    if (std::strcmp(type, "sz") == 0) {
        const std::u16string w = wide(value);
        bytes = QByteArray(reinterpret_cast<const char*>(w.c_str()), qsizetype((w.size() + 1) * 2));
        t = REG_SZ;
    } else if (std::strcmp(type, "dword") == 0) {
        const quint32 n = quint32(std::strtoul(value, nullptr, 10));
        bytes = QByteArray(reinterpret_cast<const char*>(&n), 4);
        t = REG_DWORD;
    } else {
        bytes = QByteArray::fromHex(value);
    }
    const LONG rc = setBytes(openKey(), name, t, bytes);
    std::printf("%d\n", int(rc));
    return rc == ERROR_SUCCESS ? 0 : 1;
}

int get(const char* name)
{
    HKEY key = nullptr;
    LONG rc = RegOpenKeyEx(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &key);
    DWORD type = 0, size = 0;
    if (rc == ERROR_SUCCESS)
        rc = RegQueryValueEx(key, wide(name).c_str(), nullptr, &type, nullptr, &size);
    QByteArray data(qsizetype(size), '\0');
    if (rc == ERROR_SUCCESS)
        rc = RegQueryValueEx(key, wide(name).c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                             &size);
    if (rc != ERROR_SUCCESS) {
        std::printf("error %d\n", int(rc));
        return 1;
    }
    if (type == REG_SZ)
        std::printf(
            "sz %s\n",
            QString::fromUtf16(reinterpret_cast<const char16_t*>(data.constData())).toUtf8().constData());
    else if (type == REG_DWORD)
        std::printf("dword %u\n", *reinterpret_cast<const quint32*>(data.constData()));
    else
        std::printf("hex %s\n", data.toHex().constData());
    return 0;
}

int many(const char* prefix, int count)
{
    HKEY key = openKey();
    int failures = 0;
    for (int i = 0; i < count; ++i) {
        const quint32 n = quint32(i);
        const QByteArray name = QByteArray(prefix) + QByteArray::number(i);
        if (setBytes(key, name.constData(), REG_DWORD, QByteArray(reinterpret_cast<const char*>(&n), 4)) !=
            ERROR_SUCCESS)
            ++failures;
    }
    std::printf("%d\n", failures);
    return failures == 0 ? 0 : 1;
}

int churn(int size)
{
    HKEY key = openKey();
    for (int round = 1;; ++round) {
        if (setBytes(key, "Big", REG_BINARY, QByteArray(size, char(round % 251))) != ERROR_SUCCESS)
            return 1;
        std::printf("%d\n", round);
        std::fflush(stdout);
    }
}

int limited(long limit, int size, const char* onLimit)
{
    HKEY key = openKey();
    if (std::strcmp(onLimit, "ignore") == 0)
        std::signal(SIGXFSZ, SIG_IGN);
    const rlimit r{rlim_t(limit), rlim_t(limit)};
    setrlimit(RLIMIT_FSIZE, &r);
    std::printf("%d\n", int(setBytes(key, "Big", REG_BINARY, QByteArray(size, 'Z'))));
    return 0;
}

int unwritten(long limit)
{
    HKEY key = openKey();
    std::signal(SIGXFSZ, SIG_IGN);
    const auto step = [&](rlim_t soft, int size) {
        const rlimit r{soft, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &r);
        setBytes(key, "Big", REG_BINARY, QByteArray(size, 'Z'));
        const auto failure = takeSettingsWriteFailure();
        if (failure)
            std::printf("%d\n", int(failure->error));
        else
            std::printf("none\n");
    };
    step(rlim_t(limit), int(limit) * 4);
    step(rlim_t(limit), int(limit) * 4);
    step(RLIM_INFINITY, 16);
    step(rlim_t(limit), int(limit) * 4);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "as") == 0) {
        const uid_t user = uid_t(std::strtoul(argv[2], nullptr, 10));
        const gid_t group = gid_t(std::strtoul(argv[3], nullptr, 10));
        if (::setgroups(0, nullptr) != 0 || ::setgid(group) != 0 || ::setuid(user) != 0)
            return 70;
        argv[3] = argv[0];
        argv += 3;
        argc -= 3;
    }
    const auto is = [&](const char* command, int args) {
        return argc == args + 2 && std::strcmp(argv[1], command) == 0;
    };
    if (is("set", 3))
        return set(argv[2], argv[3], argv[4]);
    if (is("get", 1))
        return get(argv[2]);
    if (is("many", 2))
        return many(argv[2], std::atoi(argv[3]));
    if (is("churn", 1))
        return churn(std::atoi(argv[2]));
    if (is("limited", 3))
        return limited(std::atol(argv[2]), std::atoi(argv[3]), argv[4]);
    if (is("unwritten", 1))
        return unwritten(std::atol(argv[2]));
    std::fprintf(stderr, "usage: see the source\n");
    return 64;
}
