#pragma once
// Values of an archive element that its reader does not understand, kept so that they can be
// written back exactly as they were read. The copy is immutable, so clones share it.
#include "core/model/CoArchive.h"

#include <memory>
#include <vector>

class CoKeptValues
{
  public:
    // Which children of the element to keep.
    using Filter = bool (*)(const CoArchiveNode& child);

    // Copies the children of the element the loading archive is in.
    void capture(CoArchive* archive, Filter keep);
    // Writes the kept children into the element the storing archive is in.
    void replay(CoArchive* archive) const;
    bool empty() const { return !m_nodes || m_nodes->empty(); }
    void clear() { m_nodes.reset(); }

  private:
    using Nodes = std::vector<std::unique_ptr<CoArchiveNode>>;
    std::shared_ptr<const Nodes> m_nodes;
};
