// The facade's message mechanism: a message (name, body, optional type) dispatched by name to a
// command class created afresh for it or to the views that registered for the name, and the
// event record NotiData of the worker-thread reports. Plain values; any thread may build them,
// dispatch happens on the main thread.
#pragma once

#include <any>
#include <optional>
#include <string>

namespace qv {

// The text form of a message body or event parameter: texts as they are, numbers in their
// shortest round-trip form, booleans "True"/"False", "null" for none, "<object>" otherwise.
std::string BodyToString(const std::any& body);

class IMessage {
public:
    virtual ~IMessage() = default;
    virtual const std::string& Name() const = 0;
    virtual const std::any& Body() const = 0;
    virtual void SetBody(std::any body) = 0;
    virtual const std::optional<std::string>& Type() const = 0;
    virtual void SetType(std::optional<std::string> type) = 0;
    virtual std::string ToString() const = 0;
};

class Message : public IMessage {
public:
    explicit Message(std::string name) : name_(std::move(name)) {}
    Message(std::string name, std::any body) : name_(std::move(name)), body_(std::move(body)) {}
    Message(std::string name, std::any body, std::string type)
        : name_(std::move(name)), body_(std::move(body)), type_(std::move(type)) {}

    const std::string& Name() const override { return name_; }
    const std::any& Body() const override { return body_; }
    void SetBody(std::any body) override { body_ = std::move(body); }
    const std::optional<std::string>& Type() const override { return type_; }
    void SetType(std::optional<std::string> type) override { type_ = std::move(type); }
    // "Notification Name: <name>\nBody:<body or null>\nType:<type or null>".
    std::string ToString() const override;

private:
    std::string name_;
    std::any body_;
    std::optional<std::string> type_;
};

class ICommand {
public:
    virtual ~ICommand() = default;
    virtual void Execute(const IMessage& message) = 0;
};

class IView {
public:
    virtual ~IView() = default;
    virtual void OnMessage(const IMessage& message) = 0;
};

// Base of the command classes; its Execute does nothing.
class ControllerCommand : public ICommand {
public:
    void Execute(const IMessage& /*message*/) override {}
};

// An event of the worker-thread manager and of script callbacks that take one event.
struct NotiData {
    NotiData(std::string name, std::any param) : evName(std::move(name)), evParam(std::move(param)) {}
    std::string evName;
    std::any evParam;
};

}  // namespace qv
