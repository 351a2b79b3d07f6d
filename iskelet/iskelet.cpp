// The PDF engine library.
namespace velmarquin::iskelet {}
