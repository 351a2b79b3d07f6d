// The simple-font encodings of PDF, 256 glyph names each indexed by character code; the empty
// text marks a code without a glyph. Symbol, ZapfDingbats and WinAnsi come from pdf-lib's
// standard-font data; StandardEncoding and MacRomanEncoding are written out here.

import { Encodings } from '@pdf-lib/standard-fonts';

type Kodlama = readonly string[];

function ascii(kod39: string, kod96: string): string[] {
  const t = Array<string>(256).fill('');
  const adlar =
    'space exclam quotedbl numbersign dollar percent ampersand ' + kod39 +
    ' parenleft parenright asterisk plus comma hyphen period slash zero one two three four five six seven' +
    ' eight nine colon semicolon less equal greater question at A B C D E F G H I J K L M N O P Q R S T U V W' +
    ' X Y Z bracketleft backslash bracketright asciicircum underscore ' + kod96 +
    ' a b c d e f g h i j k l m n o p q r s t u v w x y z braceleft bar braceright asciitilde';
  adlar.split(' ').forEach((ad, i) => (t[32 + i] = ad));
  return t;
}

/** Writes "code name code name …" into the table. */
function yerlestir(t: string[], liste: string): string[] {
  const p = liste.trim().split(/\s+/);
  for (let i = 0; i + 1 < p.length; i += 2) t[Number(p[i])] = p[i + 1];
  return t;
}

export const standardKodlamasi: Kodlama = Object.freeze(
  yerlestir(
    ascii('quoteright', 'quoteleft'),
    `161 exclamdown 162 cent 163 sterling 164 fraction 165 yen 166 florin 167 section 168 currency
     169 quotesingle 170 quotedblleft 171 guillemotleft 172 guilsinglleft 173 guilsinglright 174 fi 175 fl
     177 endash 178 dagger 179 daggerdbl 180 periodcentered 182 paragraph 183 bullet 184 quotesinglbase
     185 quotedblbase 186 quotedblright 187 guillemotright 188 ellipsis 189 perthousand 191 questiondown
     193 grave 194 acute 195 circumflex 196 tilde 197 macron 198 breve 199 dotaccent 200 dieresis 202 ring
     203 cedilla 205 hungarumlaut 206 ogonek 207 caron 208 emdash 225 AE 227 ordfeminine 232 Lslash
     233 Oslash 234 OE 235 ordmasculine 241 ae 245 dotlessi 248 lslash 249 oslash 250 oe 251 germandbls`,
  ),
);

export const macRomanKodlamasi: Kodlama = Object.freeze(
  yerlestir(
    ascii('quotesingle', 'grave'),
    `128 Adieresis 129 Aring 130 Ccedilla 131 Eacute 132 Ntilde 133 Odieresis 134 Udieresis 135 aacute
     136 agrave 137 acircumflex 138 adieresis 139 atilde 140 aring 141 ccedilla 142 eacute 143 egrave
     144 ecircumflex 145 edieresis 146 iacute 147 igrave 148 icircumflex 149 idieresis 150 ntilde
     151 oacute 152 ograve 153 ocircumflex 154 odieresis 155 otilde 156 uacute 157 ugrave 158 ucircumflex
     159 udieresis 160 dagger 161 degree 162 cent 163 sterling 164 section 165 bullet 166 paragraph
     167 germandbls 168 registered 169 copyright 170 trademark 171 acute 172 dieresis 174 AE 175 Oslash
     177 plusminus 180 yen 181 mu 187 ordfeminine 188 ordmasculine 190 ae 191 oslash 192 questiondown
     193 exclamdown 194 logicalnot 196 florin 199 guillemotleft 200 guillemotright 201 ellipsis 202 space
     203 Agrave 204 Atilde 205 Otilde 206 OE 207 oe 208 endash 209 emdash 210 quotedblleft
     211 quotedblright 212 quoteleft 213 quoteright 214 divide 216 ydieresis 217 Ydieresis 218 fraction
     219 currency 220 guilsinglleft 221 guilsinglright 222 fi 223 fl 224 daggerdbl 225 periodcentered
     226 quotesinglbase 227 quotedblbase 228 perthousand 229 Acircumflex 230 Ecircumflex 231 Aacute
     232 Edieresis 233 Egrave 234 Iacute 235 Icircumflex 236 Idieresis 237 Igrave 238 Oacute
     239 Ocircumflex 240 apple 241 Ograve 242 Uacute 243 Ucircumflex 244 Ugrave 245 dotlessi
     246 circumflex 247 tilde 248 macron 249 breve 250 dotaccent 251 ring 252 cedilla 253 hungarumlaut
     254 ogonek 255 caron`,
  ),
);

function pdfLibKodlamasi(kodlama: unknown): string[] {
  const t = Array<string>(256).fill('');
  // The table from Unicode to (code, glyph name) is private in the package's types.
  const eslesmeler = (kodlama as { unicodeMappings: Record<number, [number, string]> }).unicodeMappings;
  for (const [kod, ad] of Object.values(eslesmeler)) if (kod >= 32 && kod <= 255 && t[kod] === '') t[kod] = ad;
  return t;
}

export const winAnsiKodlamasi: Kodlama = Object.freeze(
  // The codes the table leaves free show a bullet; 160 and 173 are space and hyphen.
  yerlestir(pdfLibKodlamasi(Encodings.WinAnsi), '127 bullet 129 bullet 141 bullet 143 bullet 144 bullet 157 bullet 160 space 173 hyphen'),
);
export const symbolKodlamasi: Kodlama = Object.freeze(pdfLibKodlamasi(Encodings.Symbol));
export const zapfDingbatsKodlamasi: Kodlama = Object.freeze(pdfLibKodlamasi(Encodings.ZapfDingbats));

/** The table of a named simple-font encoding, or undefined for any other name. */
export function adliKodlama(ad: string): Kodlama | undefined {
  if (ad === 'WinAnsiEncoding') return winAnsiKodlamasi;
  if (ad === 'MacRomanEncoding') return macRomanKodlamasi;
  if (ad === 'StandardEncoding') return standardKodlamasi;
  return undefined;
}
