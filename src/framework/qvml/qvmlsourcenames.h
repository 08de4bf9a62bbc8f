#pragma once

#include <memory>
#include <string>

// The file names that parsed nodes give as their source. A name is kept for the life of
// the process once seen, so the nodes of every parse of that file point at it without
// counting shares: one parse makes many thousands of nodes, and a counted share costs
// each of them an atomic operation when made and another when freed. The table is
// bounded; past it, a parse shares a counted copy of its name among its nodes.
class QVMLSourceNames
{
public:
    static std::shared_ptr<const std::string> get(const std::string& name);
};
