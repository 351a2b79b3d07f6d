// Skeleton export sessions and the skeleton commands.
namespace velmarquin {}
