#pragma once
// A chain of folders below a folder whose path is longer than the system's path limit, made and
// taken away through descriptors one level at a time, as no path reaches its bottom.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vtest {

class DeepFolder
{
  public:
    // The levels are made in the folder `in` with the given modes; bottom() is -1 when they could not be.
    explicit DeepFolder(const QString& in, mode_t mode = 0755) : m_path(in)
    {
        while (m_path.size() > 1 && m_path.endsWith(u'/'))
            m_path.chop(1);
        int fd = ::open(QFile::encodeName(in).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        m_levels.push_back(fd);
        while (fd >= 0 && QFile::encodeName(m_path).size() <= PATH_MAX) {
            const int next = ::mkdirat(fd, kLevel.constData(), mode) == 0
                                 ? ::openat(fd, kLevel.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                                 : -1;
            m_levels.push_back(next);
            fd = next;
            m_path += u'/' + QString::fromLatin1(kLevel);
        }
    }
    // Takes the levels away, with whatever the test left at the bottom under `leftAtBottom`.
    ~DeepFolder()
    {
        for (std::size_t i = m_levels.size(); i-- > 1;) {
            if (m_levels[i] >= 0) {
                for (const QByteArray& name : m_left)
                    removeAt(m_levels[i], name);
                ::close(m_levels[i]);
            }
            if (m_levels[i - 1] >= 0)
                ::unlinkat(m_levels[i - 1], kLevel.constData(), AT_REMOVEDIR);
            m_left.clear();
        }
        if (m_levels.front() >= 0)
            ::close(m_levels.front());
    }
    DeepFolder(const DeepFolder&) = delete;
    DeepFolder& operator=(const DeepFolder&) = delete;

    // The bottom level, open; -1 when the levels could not be made.
    int bottom() const { return m_levels.back(); }
    QString path() const { return m_path; }
    // A folder the test leaves at the bottom, to go with it.
    void leftAtBottom(const QByteArray& name) { m_left.push_back(name); }

  private:
    // A folder and all below it, through descriptors.
    static void removeAt(int dir, const QByteArray& name)
    {
        if (::unlinkat(dir, name.constData(), 0) == 0)
            return;
        const int fd = ::openat(dir, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            const int listed = ::dup(fd);
            if (DIR* entries = listed >= 0 ? ::fdopendir(listed) : nullptr) {
                std::vector<QByteArray> names;
                while (const dirent* entry = ::readdir(entries)) {
                    const QByteArray n(entry->d_name);
                    if (n != "." && n != "..")
                        names.push_back(n);
                }
                ::closedir(entries);
                for (const QByteArray& n : names)
                    removeAt(fd, n);
            }
            ::close(fd);
        }
        ::unlinkat(dir, name.constData(), AT_REMOVEDIR);
    }

    inline static const QByteArray kLevel = QByteArray(200, 'd');
    QString m_path;
    std::vector<int> m_levels;
    std::vector<QByteArray> m_left;
};

} // namespace vtest
