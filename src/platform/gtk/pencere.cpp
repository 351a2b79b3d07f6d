// The desktop window.
namespace velmarquin::platform::gtk {}
