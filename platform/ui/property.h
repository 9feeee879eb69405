#pragma once
// Properties that read and write like plain fields (`Label->Color = clRed;`) but tell their owner
// when the value really changes, so a control can repaint later or fire an event.
#include <type_traits>
#include <utility>

class PropertyOwner {
 public:
  // `property` is the address of the Prop that changed, so an owner can react to one in particular.
  virtual void PropertyChanged(const void* property) = 0;

 protected:
  ~PropertyOwner() = default;
};

// A property the owner computes: reading calls Get, assigning calls Set.
template <class Owner, class T, T (Owner::*Get)() const, void (Owner::*Set)(T)>
class Computed {
 public:
  explicit Computed(Owner* owner) : owner_(owner) {}
  Computed(const Computed&) = delete;
  Computed& operator=(const Computed& other) { return *this = other.get(); }
  Computed& operator=(T value) {
    (owner_->*Set)(value);
    return *this;
  }
  operator T() const { return (owner_->*Get)(); }
  T get() const { return (owner_->*Get)(); }
  T operator->() const requires std::is_pointer_v<T> { return get(); }

 private:
  Owner* owner_;
};

// A property the owner hands out on reading, and may create then (an image's canvas).
template <class Owner, class T, T (Owner::*Get)()>
class ReadOnly {
 public:
  explicit ReadOnly(Owner* owner) : owner_(owner) {}
  ReadOnly(const ReadOnly&) = delete;
  ReadOnly& operator=(const ReadOnly&) = delete;
  operator T() const { return (owner_->*Get)(); }
  T get() const { return (owner_->*Get)(); }
  T operator->() const requires std::is_pointer_v<T> { return get(); }

 private:
  Owner* owner_;
};

template <class T>
class Prop {
 public:
  Prop(PropertyOwner* owner, T value = T{}) : owner_(owner), value_(std::move(value)) {}
  Prop(const Prop&) = delete;

  Prop& operator=(const Prop& other) { return *this = other.value_; }
  Prop& operator=(const T& value) {
    if (!(value_ == value)) {
      value_ = value;
      owner_->PropertyChanged(this);
    }
    return *this;
  }
  // Sets the value without telling the owner: for backends reporting what the user did.
  void SetQuietly(const T& value) { value_ = value; }

  operator const T&() const { return value_; }
  const T& get() const { return value_; }

  template <class U>
  Prop& operator+=(const U& x) { return *this = T(value_ + x); }
  template <class U>
  Prop& operator-=(const U& x) { return *this = T(value_ - x); }
  Prop& operator++() { return *this = T(value_ + 1); }
  Prop& operator--() { return *this = T(value_ - 1); }

  friend bool operator==(const Prop& a, const T& b) { return a.value_ == b; }
  friend bool operator==(const T& a, const Prop& b) { return a == b.value_; }
  friend bool operator==(const Prop& a, const Prop& b) { return a.value_ == b.value_; }
  friend bool operator!=(const Prop& a, const T& b) { return !(a.value_ == b); }
  friend bool operator!=(const T& a, const Prop& b) { return !(a == b.value_); }
  friend bool operator!=(const Prop& a, const Prop& b) { return !(a.value_ == b.value_); }
  // Numbers use the built-in operators through the conversion; text needs these.
  friend T operator+(const Prop& a, const T& b) requires(!std::is_arithmetic_v<T>) { return a.value_ + b; }
  friend T operator+(const T& a, const Prop& b) requires(!std::is_arithmetic_v<T>) { return a + b.value_; }

 private:
  PropertyOwner* owner_;
  T value_;
};
