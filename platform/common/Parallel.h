#pragma once

#include <itkImageRegion.h>
#include <itkMultiThreaderBase.h>

#include <array>
#include <exception>
#include <mutex>

namespace vesk
{

/// Of the exceptions that several threads throw, the one that comes first in `TOrder`, which a plain loop would meet
/// first: the error does not depend on which thread was quicker.
template <class TOrder>
class FirstFailure
{
public:
  /// Call it in a `catch` block.
  void Keep(const TOrder& order)
  {
    const std::lock_guard lock(m_Mutex);
    if (!m_Failure || order < m_Order)
    {
      m_Failure = std::current_exception();
      m_Order = order;
    }
  }

  void RethrowIfAny() const
  {
    if (m_Failure)
      std::rethrow_exception(m_Failure);
  }

private:
  std::mutex m_Mutex;
  std::exception_ptr m_Failure;
  TOrder m_Order{};
};

/// Calls `body(i)` for each i from `first` up to `last` on the threader's threads. Where `body` throws, the error of
/// the lowest such i reaches the caller after all calls have ended: ITK's pool of threads drops an exception thrown
/// in its loop, and the work would seem done.
template <class TBody>
void ForEachInParallel(itk::SizeValueType first, itk::SizeValueType last, TBody&& body,
                       itk::MultiThreaderBase& threader)
{
  FirstFailure<itk::SizeValueType> failure;
  threader.ParallelizeArray(
    first, last,
    [&](itk::SizeValueType i) {
      try
      {
        body(i);
      }
      catch (...)
      {
        failure.Keep(i);
      }
    },
    nullptr);
  failure.RethrowIfAny();
}

template <class TBody>
void ForEachInParallel(itk::SizeValueType first, itk::SizeValueType last, TBody&& body)
{
  ForEachInParallel(first, last, body, *itk::MultiThreaderBase::New());
}

/// Calls `body(part)` for parts that together cover `region`, on ITK's threads. Where `body` throws, the error of the
/// part that starts first in the buffer reaches the caller after all parts have ended.
template <unsigned int VDimension, class TBody>
void ForEachPartInParallel(const itk::ImageRegion<VDimension>& region, TBody&& body)
{
  using Order = std::array<itk::IndexValueType, VDimension>; // the start's index, slowest axis first
  FirstFailure<Order> failure;
  itk::MultiThreaderBase::New()->ParallelizeImageRegion<VDimension>(
    region,
    [&](const itk::ImageRegion<VDimension>& part) {
      try
      {
        body(part);
      }
      catch (...)
      {
        Order order;
        for (unsigned int axis = 0; axis < VDimension; ++axis)
          order[axis] = part.GetIndex(VDimension - 1 - axis);
        failure.Keep(order);
      }
    },
    nullptr);
  failure.RethrowIfAny();
}

} // namespace vesk
