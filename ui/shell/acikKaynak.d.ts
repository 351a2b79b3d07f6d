// The open-source notices, produced at build time (tools/acikKaynakBildirimleri.ts): JSON text.
declare module 'virtual:acik-kaynak-bildirimleri' {
  const veri: string;
  export default veri;
}
