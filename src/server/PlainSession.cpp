/*
 * Instantiates startSession for plain TCP streams, so other sources can link it.
 */
#include "server/Session.h"

namespace server {

template void startSession<boost::beast::tcp_stream>(Server&, boost::beast::tcp_stream&&, std::string, SessionRequest&&);

} // namespace server
