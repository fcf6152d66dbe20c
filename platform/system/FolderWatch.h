#pragma once
// Changes in a folder, told to the thread that watches it through its event loop.
#include <QString>

#include <functional>
#include <memory>

namespace plat {

class FolderWatch
{
  public:
    // Watches the folder that folderFd names, the folder itself wherever it stands since, not a
    // path: `changed` is called with the name of each entry made, removed or renamed in it soon
    // after the change, and with an empty name every intervalMs, for changes nobody reports to
    // this machine (made on another that shares the folder over the network). Only in the thread
    // of the application's event loop; elsewhere nothing is watched. `changed` must not end the
    // watch.
    FolderWatch(int folderFd, int intervalMs, std::function<void(const QString& name)> changed);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Whether anything is watched.
    bool watches() const { return m_watching != nullptr; }

  private:
    struct Watching;
    std::unique_ptr<Watching> m_watching;
};

} // namespace plat
