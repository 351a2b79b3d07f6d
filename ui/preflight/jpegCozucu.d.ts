// The renderer's image-decoder module ships no types of its own; the codec describes the part it
// uses where it loads it.
declare module 'pdfjs-dist/image_decoders/pdf.image_decoders.mjs' {
  export const JpegImage: unknown;
}
