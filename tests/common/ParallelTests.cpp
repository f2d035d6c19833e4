#include "platform/common/Parallel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace vesk
{
namespace
{

using testing::Each;
using testing::Eq;

/// The message of what `run` throws, or "" if it returns.
template <class TRun>
std::string ErrorOf(TRun run)
{
  try
  {
    run();
  }
  catch (const std::exception& error)
  {
    return error.what();
  }
  return "";
}

TEST(ForEachInParallel, VisitsEachIndexOnceAndGivesTheErrorOfTheLowestIndexThatFails)
{
  constexpr itk::SizeValueType kFirst = 5, kLast = 2005;
  for (const unsigned int workUnits : {1u, 3u, 16u})
  {
    SCOPED_TRACE(workUnits);
    const auto threader = itk::MultiThreaderBase::New();
    threader->SetNumberOfWorkUnits(workUnits);

    std::vector<std::atomic<int>> visits(kLast);
    ForEachInParallel(
      kFirst, kLast, [&](itk::SizeValueType i) { ++visits[i]; }, *threader);
    EXPECT_THAT(std::vector<int>(visits.begin(), visits.begin() + kFirst), Each(Eq(0)));
    EXPECT_THAT(std::vector<int>(visits.begin() + kFirst, visits.end()), Each(Eq(1)));

    // Where the indices fall to several threads, the lowest fails after 1200 and before 1777, so that neither the
    // first error nor the last is the one to give.
    const auto failAt = [](itk::SizeValueType i) {
      if (i == 9 || i == 1777)
        std::this_thread::sleep_for(std::chrono::milliseconds(i == 9 ? 20 : 40));
      if (i == 9 || i == 1200 || i == 1777)
        throw std::runtime_error("failed at " + std::to_string(i));
    };
    EXPECT_EQ(ErrorOf([&] { ForEachInParallel(kFirst, kLast, failAt, *threader); }), "failed at 9");
    EXPECT_EQ(ErrorOf([&] { ForEachInParallel(10, kLast, failAt, *threader); }), "failed at 1200");
  }
}

TEST(ForEachPartInParallel, CoversTheRegionOnceAndGivesTheErrorOfThePartThatStartsFirst)
{
  itk::ImageRegion<3> region;
  region.SetIndex({{-3, 4, 10}});
  region.SetSize({{7, 9, 40}});

  std::atomic<itk::SizeValueType> voxels = 0;
  std::atomic<itk::IndexValueType> sumOfZ = 0;
  ForEachPartInParallel(region, [&](const itk::ImageRegion<3>& part) {
    EXPECT_TRUE(region.IsInside(part));
    voxels += part.GetNumberOfPixels();
    for (itk::IndexValueType z = part.GetIndex(2); z < part.GetUpperIndex()[2] + 1; ++z)
      sumOfZ += z * static_cast<itk::IndexValueType>(part.GetSize(0) * part.GetSize(1));
  });
  EXPECT_EQ(voxels, 7 * 9 * 40);
  EXPECT_EQ(sumOfZ, 7 * 9 * (10 + 49) * 40 / 2);

  // Where the threader splits the region, the two voxels lie in different parts, and the earlier part fails later;
  // where not, the loop meets the earlier voxel first.
  const auto failAt = [](const itk::ImageRegion<3>& part) {
    for (const itk::IndexValueType z : {12, 48})
      if (part.IsInside(itk::Index<3>{{0, 6, z}}))
      {
        if (z == 12)
          std::this_thread::sleep_for(std::chrono::milliseconds(30));
        throw std::runtime_error("failed at z " + std::to_string(z));
      }
  };
  for (int round = 0; round < 5; ++round)
    EXPECT_EQ(ErrorOf([&] { ForEachPartInParallel(region, failAt); }), "failed at z 12");
}

} // namespace
} // namespace vesk
