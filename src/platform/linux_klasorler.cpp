// Linux folders, memory and free space shared by the desktop program and the test host.
namespace velmarquin::platform {}
