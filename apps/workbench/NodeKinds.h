#pragma once

// How the workbench tells nodes apart.

namespace vesk
{

class DataNode;

/// Something that a tool shows for a while, or keeps for itself. The user never sees it listed.
bool IsHelper(const DataNode& node);

/// An image of grey values.
bool IsScan(const DataNode& node);

/// An image whose voxels other than 0 are an object.
bool IsMask(const DataNode& node);

/// A mask that a tumour tool has made, and that can be segmented again.
bool IsLesion(const DataNode& node);

/// A mask or a surface: what a tool can be given to work on.
bool IsEditable(const DataNode& node);

} // namespace vesk
