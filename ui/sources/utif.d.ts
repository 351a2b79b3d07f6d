// The TIFF decoder ships no types; the page describes the part it uses where it loads it.
declare module 'utif' {
  const UTIF: unknown;
  export default UTIF;
}
