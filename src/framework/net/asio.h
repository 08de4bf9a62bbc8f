#pragma once

// Boost 1.74's asio needs <utility> first under C++20 with GCC 12.
#include <utility>

#include <boost/asio.hpp>

namespace asio = boost::asio;
