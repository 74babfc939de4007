// Boost.Asio (with its TLS) and Boost.Beast compiled once, here, for everything that uses them
// (the desktop's sockets, the server, the tools and tests around it) rather than inline in
// every file that includes them: the kite_boost library gives its users
// BOOST_ASIO_SEPARATE_COMPILATION and BOOST_BEAST_SEPARATE_COMPILATION.
#include <boost/asio/impl/src.hpp>
#include <boost/asio/ssl/impl/src.hpp>
#include <boost/beast/src.hpp>
