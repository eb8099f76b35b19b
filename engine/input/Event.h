#pragma once

namespace engine {

// The event a listener callback is handed; it says what kind of input it came from.
class Event {
  public:
    enum class Type { Touch, Keyboard };
    explicit Event(Type type) : type_(type) {}
    Type getType() const { return type_; }

  private:
    Type type_;
};

}  // namespace engine
