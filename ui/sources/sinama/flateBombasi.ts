// Hand-built zlib data for the decompression-bomb tests: one dynamic-Huffman block whose codes for
// "byte 0" and "copy 258 bytes from distance 1" are so short that every 258 output bytes cost two
// bits of input. About 1 MiB of it inflates to 1 GiB without anything ever deflating 1 GiB.

/** Zlib data that inflate to `boyut` zero bytes (at least 1), with a correct Adler-32. */
export function sifirBombasi(boyut: number): Uint8Array {
  const tekrar = Math.ceil((boyut - 1) / 258);
  // Only a whole number of 258-byte copies fits the trick; the rest would need more codes.
  if (1 + tekrar * 258 !== boyut) throw new Error('boyut 1 + 258·k olmalı');
  // The header and code tables take well under 128 bytes.
  const veri = new Uint8Array(128 + Math.ceil((tekrar * 2) / 8) + 4);
  veri[0] = 0x78;
  veri[1] = 0x01;
  let konum = 16;
  const yaz = (deger: number, uzunluk: number) => {
    for (let i = 0; i < uzunluk; i++, konum++) if ((deger >> i) & 1) veri[konum >> 3] |= 1 << (konum & 7);
  };
  // Huffman codes go most significant bit first.
  const kod = (deger: number, uzunluk: number) => {
    for (let i = uzunluk - 1; i >= 0; i--, konum++) if ((deger >> i) & 1) veri[konum >> 3] |= 1 << (konum & 7);
  };
  yaz(1, 1); // last block
  yaz(2, 2); // dynamic Huffman
  yaz(29, 5); // 286 literal/length codes
  yaz(0, 5); // 1 distance code
  yaz(14, 4); // 18 code-length code lengths
  // Code-length alphabet: 0 -> "0", 1 -> "10", 2 -> "11".
  const sira = [16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1];
  for (const s of sira) yaz(s === 0 ? 1 : s === 1 || s === 2 ? 2 : 0, 3);
  const uzunlukKodu = [
    [0, 1],
    [2, 2],
    [3, 2],
  ];
  // Literal 0 and end of block get 2 bits, length 258 (285) 1 bit; the one distance 1 bit.
  for (let s = 0; s < 286; s++) {
    const u = s === 285 ? 1 : s === 0 || s === 256 ? 2 : 0;
    kod(uzunlukKodu[u][0], uzunlukKodu[u][1]);
  }
  kod(uzunlukKodu[1][0], uzunlukKodu[1][1]);
  kod(2, 2); // literal 0
  konum += tekrar * 2; // each copy is the codes "0" "0": the buffer already holds them
  kod(3, 2); // end of block
  const b = boyut % 65521;
  const sonu = Math.ceil(konum / 8);
  veri[sonu] = b >>> 8;
  veri[sonu + 1] = b & 0xff;
  veri[sonu + 2] = 0;
  veri[sonu + 3] = 1;
  return veri.slice(0, sonu + 4);
}
