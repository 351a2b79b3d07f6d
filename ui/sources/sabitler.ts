// Sizes and times of the page's source store client.

/** Pieces of `baytlariDepoyaYaz`, and of a file when the shared buffer is not usable. */
export const PARCA_BOYU = 8 * 1024 * 1024;
/**
 * The body of one raw `kaynak_yaz` call. The web engine hands a request body to its network side
 * on the page's own thread, in time that grows with the body: on a busy machine an 8 MiB body
 * held the page for two to three seconds twice over, long enough for the freeze watch to fire.
 * Smaller bodies let the page draw and answer between them; the host appends each at its offset.
 */
export const HAM_PARCA_BOYU = 2 * 1024 * 1024;
/**
 * Raw bodies of one upload in flight at once. The host writes each at its own position, so while
 * one body crosses to the host and is written, the page hands over the next: the web engine's
 * network side, the host and the disk work side by side instead of taking turns.
 */
export const YOLDAKI_HAM_PARCA = 4;
/** Pieces of a file while the shared buffer is usable; chunk size of the browser store. */
export const BUYUK_PARCA_BOYU = 32 * 1024 * 1024;
/** Size asked for with `kaynak_tampon_ac`. */
export const TAMPON_BOYU = 32 * 1024 * 1024;
/** Blocks of `kaynak_oku` when a whole stored PDF is read. */
export const OKUMA_BLOGU_BOYU = 64 * 1024 * 1024;
/** Largest PDF the page loads as bytes (1.9 GiB); a size is refused when it is greater. */
export const EN_BUYUK_PDF_BOYU = 1.9 * 1024 ** 3;
/** Stored PDFs above this many bytes are opened as skeletons when the host store holds them. */
export const ISKELET_ESIGI_VARSAYILAN = 32 * 1024 * 1024;
/**
 * Pieces of a skeleton session upload (`iskeletli_parca`): the same 2 MiB as the store's raw
 * pieces, for the same reason (an 8 MiB body held the page long enough to trip the freeze watch).
 * The host takes pieces of up to 256 MiB at any size.
 */
export const ISKELET_PARCA_BOYU = 2 * 1024 * 1024;
/** How long the page waits for a requested shared buffer to arrive. */
export const TAMPON_BEKLEME_SURESI = 10_000;
/** Idle time after which the shared buffer is given back. */
export const TAMPON_BOSTA_SURESI = 15_000;
