// The loopback test transport.
namespace velmarquin::platform::sinama {}
