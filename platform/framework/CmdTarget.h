#pragma once
// Commands and their states: handlers by command id, and the record an update handler sets
// a command's enabling, check mark and menu text on.
#include "platform/system/Types.h"

#include <QString>

#include <functional>
#include <map>
#include <optional>

namespace plat {

class CmdUI
{
  public:
    explicit CmdUI(UINT id) : id_(id) {}
    virtual ~CmdUI() = default;
    UINT id() const { return id_; }
    void enable(bool on = true)
    {
        enabled_ = on;
        answered_ = true;
    }
    void setCheck(bool on = true) { checked_ = on; }
    // The text its menu items show from now on; buttons keep theirs.
    void setText(const QString& text) { text_ = text; }
    bool enabled() const { return enabled_; }
    bool checked() const { return checked_; }
    const std::optional<QString>& text() const { return text_; }
    // Whether some handler spoke for the command; one nobody handles is disabled.
    bool answered() const { return answered_; }

  private:
    UINT id_;
    bool enabled_ = false;
    bool checked_ = false;
    bool answered_ = false;
    std::optional<QString> text_;
};

class CmdTarget
{
  public:
    virtual ~CmdTarget() = default;
    using Handler = std::function<void()>;
    using UpdateHandler = std::function<void(CmdUI&)>;
    void onCommand(UINT id, Handler handler) { commands_[id] = std::move(handler); }
    void onUpdate(UINT id, UpdateHandler handler) { updates_[id] = std::move(handler); }

    // With `ui` null carries the command out, otherwise brings its state into `ui`; answers
    // whether this target or one it passes on to handled it.
    virtual bool routeCommand(UINT id, CmdUI* ui) { return handleOwn(id, ui); }

  protected:
    // This target's own handlers only. A command with a handler and no update handler is
    // enabled.
    bool handleOwn(UINT id, CmdUI* ui);

  private:
    std::map<UINT, Handler> commands_;
    std::map<UINT, UpdateHandler> updates_;
};

} // namespace plat
