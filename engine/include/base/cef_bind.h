// base::BindOnce(functor, bound_args...) -> base::OnceCallback of the rest.
// The functor is a free function, a lambda or a member function; for a member
// function the first bound argument is the receiver: a raw pointer to a
// reference-counted class is retained, a scoped_refptr is kept as it is and
// base::Unretained(p) is not retained. Bound arguments are stored by value
// (move-only ones moved in) and moved into the call.
#ifndef CEF_INCLUDE_BASE_CEF_BIND_H_
#define CEF_INCLUDE_BASE_CEF_BIND_H_

#include <cstddef>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

// As in CEF, the callback is only declared here: code that runs or passes the
// callback BindOnce returns includes include/base/cef_callback.h.
template <class T>
class scoped_refptr;

namespace base {

template <typename Signature>
class OnceCallback;

namespace internal {

// BindState derives from this, so the full definition must be visible wherever a BindState is
// instantiated.
template <typename R, typename... Args>
class OnceInvokerBase;

// Marks a pointer so that the Store functions keep it bare. The caller must keep the object alive
// until the callback has run or been dropped.
template <typename T>
class UnretainedWrapper {
 public:
  explicit UnretainedWrapper(T* ptr) : ptr_(ptr) {}
  T* get() const { return ptr_; }

 private:
  T* ptr_;
};

// Tries AddRef and Release on a T; if either call does not compile, the specialization drops out
// and the answer is false. T must be complete here, or a reference-counted class would be taken
// for a plain one and not retained.
template <typename T, typename = void>
struct IsRefCountedType : std::false_type {};
template <typename T>
struct IsRefCountedType<T,
                        std::void_t<decltype(std::declval<T&>().AddRef()),
                                    decltype(std::declval<T&>().Release())>>
    : std::true_type {};

template <typename T>
struct IsUnretained : std::false_type {};
template <typename T>
struct IsUnretained<UnretainedWrapper<T>> : std::true_type {};

// How a bound value is stored: by value, Unretained(p) as the bare pointer.
template <typename T>
auto StoreArg(T&& value) {
  // The branch not taken is discarded, which lets the two returns have different types. Decay
  // turns references into copies and arrays into pointers, so a bound string literal is stored as
  // a const char*.
  if constexpr (IsUnretained<std::decay_t<T>>::value)
    return value.get();
  else
    return std::decay_t<T>(std::forward<T>(value));
}

template <typename T>
auto StoreReceiver(T* receiver) {  // NOLINT
  // The reference is taken while binding, not when the callback runs, so the caller may drop its
  // own straight afterwards.
  if constexpr (IsRefCountedType<T>::value)
    return scoped_refptr<T>(receiver);
  else
    return receiver;
}
// Taken by value: an lvalue adds a reference, while an rvalue hands over the one it holds.
template <typename T>
scoped_refptr<T> StoreReceiver(scoped_refptr<T> receiver) {
  return receiver;
}
template <typename T>
T* StoreReceiver(const UnretainedWrapper<T>& receiver) {
  return receiver.get();
}

// The two overloads bring each stored receiver form down to a raw pointer, so one ->* expression
// in Invoke serves them all.
template <typename T>
T* ReceiverPtr(T* receiver) {
  return receiver;
}
template <typename T>
T* ReceiverPtr(const scoped_refptr<T>& receiver) {
  return receiver.get();
}

// Keeps the functor's whole parameter list; BindOnce later cuts the bound parameters off its
// front.
template <typename R, typename... Params>
struct RunTypeOf {
  using ReturnType = R;
  using ParamsTuple = std::tuple<Params...>;
};

// Has no definition, so a functor that fits none of the specializations below fails to compile.
template <typename F, typename = void>
struct FunctorTraits;

template <typename R, typename... P>
struct FunctorTraits<R (*)(P...)> : RunTypeOf<R, P...> {
  static constexpr bool kIsMethod = false;
  // A is deduced apart from P, so a moved argument arrives as an rvalue and converts to the
  // parameter type only at the call.
  template <typename... A>
  static R Invoke(R (*f)(P...), A&&... args) {
    return f(std::forward<A>(args)...);
  }
};

template <typename R, typename C, typename... P>
struct FunctorTraits<R (C::*)(P...)> : RunTypeOf<R, P...> {
  static constexpr bool kIsMethod = true;
  template <typename Receiver, typename... A>
  static R Invoke(R (C::*f)(P...), Receiver& receiver, A&&... args) {
    return (ReceiverPtr(receiver)->*f)(std::forward<A>(args)...);
  }
};

// Since C++17 noexcept is part of a function's type, so a noexcept function pointer does not match
// the plain specialization.
template <typename R, typename... P>
struct FunctorTraits<R (*)(P...) noexcept> : RunTypeOf<R, P...> {
  static constexpr bool kIsMethod = false;
  template <typename... A>
  static R Invoke(R (*f)(P...) noexcept, A&&... args) {
    return f(std::forward<A>(args)...);
  }
};

template <typename R, typename C, typename... P>
struct FunctorTraits<R (C::*)(P...) const> : RunTypeOf<R, P...> {
  static constexpr bool kIsMethod = true;
  template <typename Receiver, typename... A>
  static R Invoke(R (C::*f)(P...) const, Receiver& receiver, A&&... args) {
    return (ReceiverPtr(receiver)->*f)(std::forward<A>(args)...);
  }
};

// Takes the signature from the type of operator(): const for an ordinary lambda, non-const for a
// mutable one. A generic lambda has no single operator() whose address could be taken, so it is
// not accepted.
template <typename Call>
struct CallOperatorTraits;
template <typename R, typename L, typename... P>
struct CallOperatorTraits<R (L::*)(P...) const> : RunTypeOf<R, P...> {};
template <typename R, typename L, typename... P>
struct CallOperatorTraits<R (L::*)(P...)> : RunTypeOf<R, P...> {};

// Lambdas and other callable objects.
template <typename F>
struct FunctorTraits<F, std::void_t<decltype(&F::operator())>>
    : CallOperatorTraits<decltype(&F::operator())> {
  // The object is itself the callable, so its first bound argument is an ordinary parameter and
  // not a receiver.
  static constexpr bool kIsMethod = false;
  template <typename... A>
  static auto Invoke(F& f, A&&... args) {
    return f(std::forward<A>(args)...);
  }
};

// Builds the signature left after Skip bound parameters. With parameters (int, bool, char) and
// Skip 1, the indices 0 and 1 pick elements 1 and 2, giving R(bool, char).
template <typename R, typename Tuple, size_t Skip, typename Seq>
struct UnboundRunType;
template <typename R, typename Tuple, size_t Skip, size_t... I>
struct UnboundRunType<R, Tuple, Skip, std::index_sequence<I...>> {
  using Type = R(std::tuple_element_t<Skip + I, Tuple>...);
};

template <typename Functor, typename Bound, typename RunType>
class BindState;

// Splitting the run type into R and Unbound lets Run override the base's virtual with exactly the
// same signature.
template <typename Functor, typename Bound, typename R, typename... Unbound>
class BindState<Functor, Bound, R(Unbound...)>
    : public OnceInvokerBase<R, Unbound...> {
 public:
  BindState(Functor functor, Bound bound)
      : functor_(std::move(functor)), bound_(std::move(bound)) {}

  R Run(Unbound... unbound) override {
    return Call(std::make_index_sequence<std::tuple_size<Bound>::value>(),
                std::forward<Unbound>(unbound)...);
  }

 private:
  using Traits = FunctorTraits<Functor>;

  template <size_t... I>
  R Call(std::index_sequence<I...>, Unbound&&... unbound) {
    // The choice must be made at compile time: CallMethod needs at least one index, which a free
    // function with nothing bound does not have. Bound arguments are moved out in both branches,
    // so the state is good for one run.
    if constexpr (Traits::kIsMethod)
      return CallMethod(std::index_sequence<I...>(),
                        std::forward<Unbound>(unbound)...);
    else
      return Traits::Invoke(functor_, std::move(std::get<I>(bound_))...,
                            std::forward<Unbound>(unbound)...);
  }

  // Splits off the first index as the receiver. It is passed as an lvalue and not moved, so a
  // stored scoped_refptr holds the object for the whole call.
  template <size_t Receiver, size_t... I>
  R CallMethod(std::index_sequence<Receiver, I...>, Unbound&&... unbound) {
    return Traits::Invoke(functor_, std::get<Receiver>(bound_),
                          std::move(std::get<I>(bound_))...,
                          std::forward<Unbound>(unbound)...);
  }

  Functor functor_;
  Bound bound_;
};

// The tag argument selects the overload. Here a raw pointer goes through StoreArg and is not
// retained, even if its class is reference-counted; only a method's receiver gets that treatment.
template <typename Functor, typename... Args>
auto MakeBoundTuple(std::false_type /* is_method */, Args&&... args) {
  return std::make_tuple(StoreArg(std::forward<Args>(args))...);
}
template <typename Functor, typename Receiver, typename... Args>
auto MakeBoundTuple(std::true_type /* is_method */,
                    Receiver&& receiver,
                    Args&&... args) {
  return std::make_tuple(StoreReceiver(std::forward<Receiver>(receiver)),
                         StoreArg(std::forward<Args>(args))...);
}

}  // namespace internal

template <typename T>
internal::UnretainedWrapper<T> Unretained(T* ptr) {
  return internal::UnretainedWrapper<T>(ptr);
}

// Works out which parameters remain, stores functor and arguments in a BindState, and hands that
// to a OnceCallback as its sole owner.
template <typename Functor, typename... Args>
auto BindOnce(Functor&& functor, Args&&... args) {
  using F = std::decay_t<Functor>;
  using Traits = internal::FunctorTraits<F>;
  using Params = typename Traits::ParamsTuple;
  // The receiver is no parameter, so a method with only its receiver bound has 0 bound parameters.
  // With no receiver at all the subtraction would wrap, which the next assertion reports.
  constexpr size_t kBoundParams = sizeof...(Args) - (Traits::kIsMethod ? 1 : 0);
  static_assert(!Traits::kIsMethod || sizeof...(Args) >= 1,
                "a member function needs its receiver bound");
  static_assert(kBoundParams <= std::tuple_size<Params>::value,
                "too many bound arguments");
  using RunType = typename internal::UnboundRunType<
      typename Traits::ReturnType, Params, kBoundParams,
      std::make_index_sequence<std::tuple_size<Params>::value -
                               kBoundParams>>::Type;

  auto bound = internal::MakeBoundTuple<F>(
      std::integral_constant<bool, Traits::kIsMethod>(),
      std::forward<Args>(args)...);
  using State = internal::BindState<F, decltype(bound), RunType>;
  return OnceCallback<RunType>(std::make_unique<State>(
      F(std::forward<Functor>(functor)), std::move(bound)));
}

}  // namespace base

#endif  // CEF_INCLUDE_BASE_CEF_BIND_H_
