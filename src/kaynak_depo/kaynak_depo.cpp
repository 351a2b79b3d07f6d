// The source store: each job's PDF on disk under the job's id.
namespace velmarquin {}
